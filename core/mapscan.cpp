#include "core/mapscan.h"

#include "core/filedate.h"
#include "core/init.h"
#include "core/joblog.h"
#include "core/kpsewhich.h"
#include "core/module1.h"
#include "core/namesearch.h"
#include "core/scancommands.h"
#include "core/scanresult.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "platform/process.h"
#include "platform/ui.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

const QString kMapPattern = u"*.map"_s;

// A map file's modification time in whole seconds: updmap's output is saved
// and restored through zip archives, which keep no finer time, so a finer
// comparison would take a restored copy for older than one made in the same
// second.
qint64 modifiedSecond(const QString& path)
{
    return QFileInfo(path).lastModified().toSecsSinceEpoch();
}

// The map files below the folders; missing folders are skipped.
QStringList findMaps(const QStringList& folders, bool reportFailure)
{
    return findByName(folders, kMapPattern, reportFailure);
}

void makeFolder(const QString& folder, bool reportFailure)
{
    createFolders({folder}, reportFailure);
}

// Lists the map files of one tree and records them in mapdict; a name that is
// there already raises the competing-map alert and keeps the earlier path.
void addTreeMaps(QStringList& rows, const QStringList& paths)
{
    for (const QString& path : paths) {
        rows << path;
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        if (mapdict.contains(name)) {
            logs = u"Alert!! Found competing .map files: "_s + lf + path + lf + mapdict.value(name);
            addtolog();
            Ui::message(logs);
        } else {
            mapdict.insert(name, path);
        }
    }
}

} // namespace

QString mapFolderOf(const QString& pdftexMap)
{
    const qsizetype p = pdftexMap.indexOf(u"pdftex/"_s);
    return p < 0 ? QString() : pdftexMap.left(p);
}

QStringList mapLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(u'M', Qt::CaseInsensitive))
            lines << line;
    }
    return lines;
}

QStringList masterMapCopies()
{
    // Every copy in one run: the first is the one TeX uses.
    const Platform::ProcessResult run = kpsewhichRun(kpsewhichFileArguments(u"pdftex.map"_s, true));
    return run.exitCode == 0 ? QString::fromLocal8Bit(run.output).trimmed().split(u'\n')
                             : QStringList();
}

QString personalMasterMaps()
{
    const QString folder = mapFolderOf(masterMapCopies().value(0));
    return !folder.isEmpty() && inPersonalTree(folder) ? folder : QString();
}

bool getmaps()
{
    const QStringList copies = masterMapCopies();
    const QString active = copies.value(0);
    if (!active.contains(u"pdftex/"_s)) {
        bailOut(u"pdftex.map not found in your TeX trees. This should not "
                "happen. Check that your TeX is functional."_s);
        return false;
    }
    psfonts = mapFolderOf(active);
    hasPmaps = inImpermanentTree(psfonts);
    const qint64 activeSecond = modifiedSecond(active);

    psfontslist = copies.mid(1);

    scan.masterMaps << MapRow{u"[M0]"_s, psfonts, sqlDate(active)};

    psfontsalert = false;
    int n = 1;
    for (QString& entry : psfontslist) {
        if (entry.trimmed().isEmpty())
            continue;
        if (modifiedSecond(entry) > activeSecond)
            psfontsalert = true;
        const QString date = sqlDate(entry);
        // A copy outside a "pdftex" folder is shown whole.
        const QString folder = mapFolderOf(entry);
        entry = (folder.isEmpty() ? entry : folder).trimmed();
        scan.masterMaps << MapRow{u"[M%1]"_s.arg(n), entry, date};
        ++n;
    }
    return true;
}

void getalldistmaps()
{
    mapdict.clear();
    // Later trees first, so that a name keeps the file that TeX finds first.
    const QStringList trees = distributionTrees();
    for (auto tree = trees.crbegin(); tree != trees.crend(); ++tree) {
        for (const QString& path : findMaps({*tree + u"/fonts/map"_s}, false))
            mapdict.insert(path.mid(path.lastIndexOf(u'/') + 1), path);
    }
}

void readMainConf()
{
    mainconf.clear();
    mainmaps.clear();
    QFile file(texmfmain + u"/web2c/updmap.cfg"_s);
    if (!file.open(QIODevice::ReadOnly))
        return;
    mainmaps = mapLines(QString::fromUtf8(file.readAll()));
    for (const QString& line : std::as_const(mainmaps))
        mainconf.insert(line, QString());
}

void findDeprecatedMaps()
{
    makeFolder(texmfvar + u"/dvips"_s, false);
    const QStringList found = findMaps(
        {permanentTree() + u"/dvips"_s, texmflocal + u"/dvips"_s, texmfvar + u"/dvips"_s}, true);
    if (found.isEmpty())
        return;
    Ui::message(u"There are font map files in deprecated locations. They should "
                "be moved into a .../fonts/map folder. Check the Deprecated tab "
                "for the list."_s);
    scan.deprecatedMaps = found;
}

void findTreeMaps()
{
    addTreeMaps(scan.localMaps, findMaps({texmflocal + u"/fonts/map"_s}, false));

    const QString permanentMaps = permanentTree() + u"/fonts/map"_s;
    makeFolder(permanentMaps + u"/dvips"_s, false);
    addTreeMaps(scan.permanentMaps, findMaps({permanentMaps}, false));

    // The master maps that updmap writes below .../updmap/ are not listed.
    const QString impermanentMaps = texmfvar + u"/fonts/map"_s;
    makeFolder(impermanentMaps + u"/dvips"_s, true);
    QStringList impermanent = findMaps({impermanentMaps}, false);
    impermanent.removeIf(
        [](const QString& path) { return path.contains(u"/updmap/"_s, Qt::CaseInsensitive); });
    addTreeMaps(scan.impermanentMaps, impermanent);
}

} // namespace Module1
