#include "core/init.h"

#include "core/fontdatabase.h"
#include "core/kpsewhich.h"
#include "core/mapscan.h"
#include "core/module1.h"
#include "core/personaltrees.h"
#include "core/programhooks.h"
#include "core/readprefs.h"
#include "core/scancommands.h"
#include "core/scanresult.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "platform/treelock.h"
#include "platform/ui.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <grp.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// A run of exactly four digits in text; "" when there is none.
QString fourDigitYear(const QString& text)
{
    static const QRegularExpression year(u"(?<!\\d)(\\d{4})(?!\\d)"_s);
    return year.match(text).captured(1);
}

// The variables the scan reads, all in one kpsewhich run: SELFAUTOPARENT,
// TEXMF, then the eight tree variables.
QStringList scanVariables()
{
    return QStringList{u"SELFAUTOPARENT"_s, u"TEXMF"_s} + treeVariableNames();
}

// Their values; a failed run is reported as a failed command is and gives
// empty values.
QStringList readVariables()
{
    const QStringList variables = scanVariables();
    const QStringList arguments = variableValuesArguments(variables);
    const Shell outcome = [&] {
        const Platform::ProcessResult run = kpsewhichRun(arguments, Platform::ErrorChannel::Merged);
        return Shell{run.exitCode, QString::fromUtf8(run.output)};
    }();
    if (!outcome.ok()) {
        showFailure(kpsewhichCommand() + u' ' + shq(arguments.first()), outcome);
        return variableValues(QString(), variables);
    }
    return variableValues(outcome.result, variables);
}

// The names of the groups the user belongs to, blank-separated.
QString groupNames()
{
    QList<gid_t> groups(::getgroups(0, nullptr));
    groups.resize(::getgroups(int(groups.size()), groups.data()));
    QStringList names;
    for (const gid_t id : std::as_const(groups)) {
        if (const group* entry = ::getgrgid(id))
            names << QString::fromLocal8Bit(entry->gr_name);
    }
    if (const group* primary = ::getgrgid(::getgid()))
        names << QString::fromLocal8Bit(primary->gr_name);
    return names.join(u' ');
}

// kpsewhich answers every question the scan asks of TeX: without it the scan
// would only show failed commands.
bool kpsewhichAvailable()
{
    const QFileInfo kpsewhich(Platform::texProgram(u"kpsewhich"_s));
    if (kpsewhich.isFile() && kpsewhich.isExecutable())
        return true;
    const QString folder = Platform::texbin();
    bailOut(u"Kernwick cannot find the TeX program kpsewhich "_s +
            (folder.isEmpty() ? u"on your PATH"_s : u"in "_s + folder) +
            u". It needs a working TeX Live installation: install TeX Live, or "
            "make its programs reachable through your PATH, then start Kernwick "
            "again."_s);
    return false;
}

// Step 8: the eight tree variables, read with the others. A value holding a
// line feed is refused: false, and the program has been told to end.
bool readTreeVariables(const QStringList& values)
{
    const QStringList& names = treeVariableNames();
    for (qsizetype k = 0; k < names.size(); ++k) {
        if (values.at(k).contains(u'\n')) {
            bailOut(u"The value of the TeX variable "_s + names.at(k) +
                    u" holds a line feed, so Kernwick cannot tell which folder it "
                    "names. Correct "_s +
                    names.at(k) +
                    u" (in your environment or in texmf.cnf) and start Kernwick "
                    "again."_s);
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
    // The chains that write the trees hold a lock in their variable tree.
    Platform::setVariableTrees(texmfsysvar, texmfvar);
    return true;
}

// Step 20: the letters the Berry-name parser accepts.
void setBerryTables()
{
    widths = u"cenopqrtuvwxy"_s;
    variants = {u"01234abcdefghijklmnopqrstuvwxyz"_s,
                u"aistwz"_s,
                u"abcdgikmstwxyz"_s,
                u"acdfkmtvyz"_s,
                u"234acefgimnqrtuvwxyz"_s,
                u"cdeiostuxz"_s};
}

} // namespace

void quitProgram()
{
    if (programHooks.quit)
        programHooks.quit(0);
}

void bailOut(const QString& message)
{
    Ui::message(message);
    quitProgram();
}

QStringList texmfTrees(const QString& texmfValue)
{
    QString value = texmfValue;
    value.remove(u"!!"_s);
    value.remove(u'{');
    value.remove(u'}');
    return value.split(u',', Qt::SkipEmptyParts);
}

const QStringList& treeVariableNames()
{
    static const QStringList names{u"TEXMFCONFIG"_s,    u"TEXMFVAR"_s,    u"TEXMFHOME"_s,
                                   u"TEXMFSYSCONFIG"_s, u"TEXMFSYSVAR"_s, u"TEXMFMAIN"_s,
                                   u"TEXMFLOCAL"_s,     u"TEXMFDIST"_s};
    return names;
}

bool inAdminGroup(const QString& groupList)
{
    static const QStringList adminGroups{u"admin"_s, u"sudo"_s, u"wheel"_s};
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
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(u"\\d{4}"_s));
    const QString last = selfAutoParent.right(4);
    if (digits.match(last).hasMatch())
        return last;

    const QString tree = impermanentTreeOf(texmfvar(), home);
    if (const QString year = fourDigitYear(QFileInfo(tree).fileName()); !year.isEmpty())
        return year;

    static const QRegularExpression texLive(u"TeX Live (\\d{4})(?!\\d)"_s);
    return texLive.match(texVersion()).captured(1);
}

void init()
{
    scan = ScanResult{};

    // 1. Text constants.
    sq = u"'"_s;
    dq = u"\""_s;
    lf = u"\n"_s;
    tab = u"\t"_s;
    cr = u"\r"_s;

    // 2. The shared shell.
    sh = Shell{};

    // 3. The home path.
    homedir = Platform::homeFolder();

    // 4. Administrator: a member of an administering group, or root.
    isadmin = inAdminGroup(groupNames()) || geteuid() == 0;

    if (!kpsewhichAvailable())
        return;
    // Every variable of steps 5, 7 and 8 in one kpsewhich run.
    const QStringList values = readVariables();
    const QStringList treeValues = values.mid(2);

    // 5. The TeX Live year.
    texliveyear = texLiveYear(
        values.at(0), homedir, [&treeValues] { return treeValues.at(1); },
        [] { return shellRun(Platform::Chain::cut(texVersionCommand()), true).answer(); });

    // 6. Preference defaults (the first use of the store at start-up).
    readprefs();

    // 7 and 8. The search path and the trees.
    texmf = texmfTrees(values.at(1));
    if (!readTreeVariables(treeValues))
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
    hasPcfg = QFileInfo::exists(texmfconfig + u"/web2c/updmap.cfg"_s);

    // 19 and 20. The font database and the Berry tables.
    if (!connectFontDatabase())
        return;
    setBerryTables();
}

} // namespace Module1
