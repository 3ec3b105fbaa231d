#include "core/init.h"

#include "core/app.h"
#include "core/fontdatabase.h"
#include "core/mapscan.h"
#include "core/module1.h"
#include "core/personaltrees.h"
#include "core/readprefs.h"
#include "core/scancommands.h"
#include "core/scanresult.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "platform/paths.h"
#include "platform/ui.h"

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
    return doShell(kpsewhichVarCommand(variable));
}

// kpsewhich answers every question the scan asks of TeX: without it the scan
// would only show failed commands.
bool kpsewhichAvailable()
{
    const QFileInfo kpsewhich(Platform::texProgram(QStringLiteral("kpsewhich")));
    if (kpsewhich.isFile() && kpsewhich.isExecutable())
        return true;
    const QString folder = Platform::texbin();
    bailOut(QStringLiteral("Kernwick cannot find the TeX program kpsewhich ") +
            (folder.isEmpty() ? QStringLiteral("on your PATH") : QStringLiteral("in ") + folder) +
            QStringLiteral(". It needs a working TeX Live installation: install TeX Live, or "
                           "make its programs reachable through your PATH, then start Kernwick "
                           "again."));
    return false;
}

// Step 7: the TEXMF search path.
void readSearchPath()
{
    texmf = texmfTrees(kpsewhichValue(QStringLiteral("TEXMF")));
}

// Step 8: the eight tree variables, read in one shell run. A value holding a
// line feed is refused: false, and the program has been told to end.
bool readTreeVariables()
{
    const QStringList& names = treeVariableNames();
    doShell(variableValuesCommand(names));
    const QStringList values = treeVariableValues(sh.result);
    for (qsizetype k = 0; k < names.size(); ++k) {
        if (values.at(k).contains(u'\n')) {
            bailOut(QStringLiteral("The value of the TeX variable ") + names.at(k) +
                    QStringLiteral(" holds a line feed, so Kernwick cannot tell which folder it "
                                   "names. Correct ") +
                    names.at(k) +
                    QStringLiteral(" (in your environment or in texmf.cnf) and start Kernwick "
                                   "again."));
            return false;
        }
    }
    texmfnames = names;
    texmflist = values;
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
    return true;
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

QStringList treeVariableValues(const QString& output)
{
    QStringList values = output.split(QChar(u'\0'));
    values.resize(treeVariableNames().size());
    return values;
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
    scan = ScanResult{};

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
    const QString groups = doShell(groupsCommand());
    isadmin = inAdminGroup(groups) || geteuid() == 0;

    if (!kpsewhichAvailable())
        return;

    // 5. The TeX Live year.
    texliveyear = texLiveYear(
        kpsewhichValue(QStringLiteral("SELFAUTOPARENT")), homedir,
        [] { return kpsewhichValue(QStringLiteral("TEXMFVAR")); },
        [] { return doShell(texVersionCommand()); });

    // 6. Preference defaults (the first use of the store at start-up).
    readprefs();

    // 7 and 8. The search path and the trees.
    readSearchPath();
    if (!readTreeVariables())
        return;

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
