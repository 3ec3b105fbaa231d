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
#include "platform/textbytes.h"
#include "platform/treefolder.h"
#include "platform/treewalk.h"
#include "platform/ui.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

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

// A folder of a personal tree, everyone's to read whatever the umask; with
// reportFailure a failure is shown as a failed mkdir is.
void makeFolder(const QString& folder, bool reportFailure)
{
    if (!Platform::makeTreeFolder(folder) && reportFailure)
        showFailure(makeFoldersCommand({folder}),
                    {1, u"mkdir: cannot create directory '"_s + folder + u'\''});
}

// The map files below the folders (missing ones skipped), by the bytes of
// their paths: two names that differ only in bytes that are no UTF-8 decode
// alike.
QByteArrayList findMapBytes(const QStringList& folders)
{
    const QByteArray pattern = QFile::encodeName(kMapPattern);
    Platform::TreeWalk walk;
    walk.wanted = [&pattern](const Platform::WalkEntry& entry) {
        return !entry.isFolder && Platform::nameMatches(pattern, entry);
    };
    return Platform::walkTrees(folders, walk).pathBytes;
}

// A map file's path as its tab lists it: decoded, so that it can be opened,
// unless decoding loses bytes of it; then shown apart, as a text.
QString listedPath(const QByteArray& path)
{
    const QString decoded = QFile::decodeName(path);
    return QFile::encodeName(decoded) == path ? decoded : Platform::bytesShownApart(path);
}

// The last component of a path, in bytes.
QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// When a map file last changed, in milliseconds; -1 when it cannot be read.
qint64 changeStamp(const QByteArray& path)
{
    struct stat status;
    if (::stat(path.constData(), &status) != 0)
        return -1;
    return qint64(status.st_ctim.tv_sec) * 1000 + status.st_ctim.tv_nsec / 1000000;
}

// Two map files of one name, in bytes: the one met later and the one kept.
struct CompetingPair {
    QByteArray later;
    QByteArray kept;
};

// The paths kept for the map names met so far, all in bytes.
using KeptMaps = QHash<QByteArray, QByteArray>;

// Lists the map files of one tree and records them in kept and mapdict; a
// name that is there already (the same bytes) makes a competing pair and
// keeps the earlier path.
void addTreeMaps(QStringList& rows, const QByteArrayList& paths, KeptMaps& kept,
                 QList<CompetingPair>& pairs)
{
    for (const QByteArray& path : paths) {
        rows << listedPath(path);
        const QByteArray name = nameOf(path);
        if (const auto earlier = kept.constFind(name); earlier != kept.cend()) {
            pairs << CompetingPair{path, earlier.value()};
            continue;
        }
        kept.insert(name, path);
        // Names that decode alike keep the first in the table of names.
        const QString decoded = QFile::decodeName(name);
        if (!mapdict.contains(decoded))
            mapdict.insert(decoded, QFile::decodeName(path));
    }
}

// Whether the scan before this one saw the file as it is now.
bool seenBefore(const QByteArray& path, const QHash<QByteArray, qint64>& before,
                const QHash<QByteArray, qint64>& now)
{
    const auto it = before.constFind(path);
    return it != before.constEnd() && it.value() == now.value(path);
}

// One alert for the pairs worth telling (see findTreeMaps), also written to
// the job log; nothing when there are none.
void reportCompetingMaps(const QList<CompetingPair>& pairs, const QHash<QByteArray, qint64>& before,
                         const QHash<QByteArray, qint64>& now)
{
    QStringList told;
    for (const CompetingPair& pair : pairs) {
        // At start-up nothing was seen before: every pair is told.
        if (jobMaps.contains(QFile::decodeName(nameOf(pair.later))) ||
            !seenBefore(pair.later, before, now) || !seenBefore(pair.kept, before, now))
            told << Platform::bytesShownApart(pair.later) + lf +
                        Platform::bytesShownApart(pair.kept);
    }
    if (told.isEmpty())
        return;
    logs = u"Alert!! Found competing .map files: "_s + lf + told.join(lf + lf);
    addtolog();
    Ui::message(logs);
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
    // The distribution's maps, met first.
    KeptMaps kept;
    for (auto it = mapdict.cbegin(); it != mapdict.cend(); ++it)
        kept.insert(QFile::encodeName(it.key()), QFile::encodeName(it.value()));
    QList<CompetingPair> pairs;
    addTreeMaps(scan.localMaps, findMapBytes({texmflocal + u"/fonts/map"_s}), kept, pairs);

    const QString permanentMaps = permanentTree() + u"/fonts/map"_s;
    makeFolder(permanentMaps + u"/dvips"_s, false);
    addTreeMaps(scan.permanentMaps, findMapBytes({permanentMaps}), kept, pairs);

    // The master maps that updmap writes below .../updmap/ are not listed.
    const QString impermanentMaps = texmfvar + u"/fonts/map"_s;
    makeFolder(impermanentMaps + u"/dvips"_s, true);
    QByteArrayList impermanent = findMapBytes({impermanentMaps});
    impermanent.removeIf([](const QByteArray& path) {
        return QLatin1StringView(path).contains("/updmap/"_L1, Qt::CaseInsensitive);
    });
    addTreeMaps(scan.impermanentMaps, impermanent, kept, pairs);

    QHash<QByteArray, qint64> now;
    for (const QByteArray& path : std::as_const(kept))
        now.insert(path, changeStamp(path));
    for (const CompetingPair& pair : std::as_const(pairs))
        now.insert(pair.later, changeStamp(pair.later));
    reportCompetingMaps(pairs, scannedMaps, now);
    scannedMaps = now;
    jobMaps.clear();
}

void noteJobMaps(const QStringList& names)
{
    for (const QString& name : names)
        jobMaps.insert(name);
}

} // namespace Module1
