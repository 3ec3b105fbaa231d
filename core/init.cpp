#include "core/init.h"

#include "core/app.h"
#include "core/fontdatabase.h"
#include "core/mapscan.h"
#include "core/module1.h"
#include "core/personaltrees.h"
#include "core/readprefs.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "mainwindow/window1.h"
#include "platform/paths.h"
#include "platform/shq.h"
#include "platform/ui.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <unistd.h>

namespace Module1 {

namespace {

// A run of exactly four digits in text; "" when there is none.
QString fourDigitYear(const QString& text)
{
    static const QRegularExpression year(QStringLiteral("(?<!\\d)(\\d{4})(?!\\d)"));
    return year.match(text).captured(1);
}

QString kpsewhichValue(const QString& variable)
{
    return doShell(kpsewhichCommand() + QStringLiteral(" -var-value=") + variable);
}

// Step 7: the TEXMF search path.
void readSearchPath()
{
    texmf = texmfTrees(kpsewhichValue(QStringLiteral("TEXMF")));
}

// Step 8: the eight tree variables, read in one shell run.
void readTreeVariables()
{
    texmfnames = treeVariableNames();
    doShell(treeVariablesCommand());
    texmflist = treeVariableValues(sh.result);
    texmfdict.clear();
    for (qsizetype k = 0; k < texmfnames.size(); ++k)
        texmfdict.insert(texmfnames.at(k), texmflist.at(k));
    texmfconfig = texmflist.at(0);
    texmfvar = texmflist.at(1);
    texmfhome = texmflist.at(2);
    texmfsysconfig = texmflist.at(3);
    texmfsysvar = texmflist.at(4);
    texmfmain = texmflist.at(5);
    texmflocal = texmflist.at(6);
    texmfdist = texmflist.at(7);
}

// Step 20: the letters the Berry-name parser accepts.
void setBerryTables()
{
    widths = QStringLiteral("cenopqrtuvwxy");
    variants = {QStringLiteral("01234abcdefghijklmnopqrstuvwxyz"),
                QStringLiteral("aistwz"),
                QStringLiteral("abcdgikmstwxyz"),
                QStringLiteral("acdfkmtvyz"),
                QStringLiteral("234acefgimnqrtuvwxyz"),
                QStringLiteral("cdeiostuxz")};
}

} // namespace

void quitProgram()
{
    if (class App* app = App())
        app->quit(0);
}

void bailOut(const QString& message)
{
    Ui::message(message);
    quitProgram();
}

QStringList texmfTrees(const QString& texmfValue)
{
    QString value = texmfValue;
    value.remove(QStringLiteral("!!"));
    value.remove(u'{');
    value.remove(u'}');
    return value.split(u',', Qt::SkipEmptyParts);
}

const QStringList& treeVariableNames()
{
    static const QStringList names{QStringLiteral("TEXMFCONFIG"), QStringLiteral("TEXMFVAR"),
                                   QStringLiteral("TEXMFHOME"),   QStringLiteral("TEXMFSYSCONFIG"),
                                   QStringLiteral("TEXMFSYSVAR"), QStringLiteral("TEXMFMAIN"),
                                   QStringLiteral("TEXMFLOCAL"),  QStringLiteral("TEXMFDIST")};
    return names;
}

QString treeVariablesCommand()
{
    // Each value on a line of its own, also an empty one, so that no value
    // can slip onto the line of another variable.
    QStringList commands;
    for (const QString& name : treeVariableNames()) {
        commands << QStringLiteral("printf '%s\\n' \"$(") + kpsewhichCommand() +
                        QStringLiteral(" -var-value=") + name + QStringLiteral(")\"");
    }
    return commands.join(u';');
}

QStringList treeVariableValues(const QString& output)
{
    QStringList lines = output.split(u'\n');
    lines.resize(treeVariableNames().size());
    return lines;
}

bool inAdminGroup(const QString& groupList)
{
    static const QStringList adminGroups{QStringLiteral("admin"), QStringLiteral("sudo"),
                                         QStringLiteral("wheel")};
    const QStringList words = groupList.split(u' ');
    for (const QString& word : words) {
        if (adminGroups.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString impermanentTreeOf(const QString& texmfvar, const QString& home)
{
    if (texmfvar.isEmpty() || home.isEmpty())
        return {};
    const QString homePrefix = QDir::cleanPath(home) + u'/';
    const QString tree = QFileInfo(QDir::cleanPath(texmfvar)).path();
    return tree.startsWith(homePrefix) ? tree : QString();
}

QString texLiveYear(const QString& selfAutoParent, const QString& home,
                    const std::function<QString()>& texmfvar,
                    const std::function<QString()>& texVersion)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{4}$"));
    const QString last = selfAutoParent.right(4);
    if (digits.match(last).hasMatch())
        return last;

    const QString tree = impermanentTreeOf(texmfvar(), home);
    if (const QString year = fourDigitYear(QFileInfo(tree).fileName()); !year.isEmpty())
        return year;

    static const QRegularExpression texLive(QStringLiteral("TeX Live (\\d{4})(?!\\d)"));
    return texLive.match(texVersion()).captured(1);
}

void init()
{
    Q_ASSERT_X(mainWindowExists(), "Module1::init", "the main window must exist");

    // 1. Text constants.
    sq = QStringLiteral("'");
    dq = QStringLiteral("\"");
    lf = QStringLiteral("\n");
    tab = QStringLiteral("\t");
    cr = QStringLiteral("\r");

    // 2. The shared shell.
    sh = Shell{};

    // 3. The home path.
    homedir = Platform::homeFolder();

    // 4. Administrator: a member of an administering group, or root.
    const QString groups = doShell(QStringLiteral("/usr/bin/id -Gn"));
    isadmin = inAdminGroup(groups) || geteuid() == 0;

    // 5. The TeX Live year.
    texliveyear = texLiveYear(
        kpsewhichValue(QStringLiteral("SELFAUTOPARENT")), homedir,
        [] { return kpsewhichValue(QStringLiteral("TEXMFVAR")); },
        [] {
            return doShell(shq(Platform::texProgram(QStringLiteral("tex"))) +
                           QStringLiteral(" --version"));
        });

    // 6. Preference defaults (the first use of the store at start-up).
    readprefs();

    // 7 and 8. The search path and the trees.
    readSearchPath();
    readTreeVariables();

    // 9 to 17. The master maps, the personal trees and the map files.
    if (!getmaps())
        return;
    if (!checkImpermanentTree())
        return;
    getalldistmaps();
    if (!checkPermanentTree())
        return;
    readMainConf();
    findDeprecatedMaps();
    findTreeMaps();

    // 18. The personal updmap.cfg.
    hasPcfg = QFileInfo::exists(texmfconfig + QStringLiteral("/web2c/updmap.cfg"));

    // 19 and 20. The font database and the Berry tables.
    if (!connectFontDatabase())
        return;
    setBerryTables();
}

} // namespace Module1
