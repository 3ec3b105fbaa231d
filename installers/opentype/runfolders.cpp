/*
 * Decides which folders a run of the scripts writes to, and undoes a run that did not end whole.
 * The typed fd/sty field is split and checked piece by piece, then followed below TEXMFHOME in
 * search of links; the path that results joins the vendor's folders below TEXMFVAR in runFolders.
 * After a stopped run, takeBackRun reads the lists kept in the script folder, has the maps put
 * back first, and leaves the remaining paths to the snapshot made before the run.
 */
#include "installers/opentype/runfolders.h"

#include "installers/opentype/fontintake.h"
#include "installers/opentype/mapputback.h"
#include "platform/treeremoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Otfinst {

namespace {

// Paths relative to "fonts". The names in kByTypeface must be spelled exactly as here, since
// runFolders compares whole strings.
const QStringList kVendorKinds = {u"enc/dvips"_s, u"tfm"_s, u"vf"_s, u"type1"_s, u"map/dvips"_s};
// Those whose vendor folder holds a folder per typeface.
const QStringList kByTypeface = {u"tfm"_s, u"vf"_s, u"type1"_s};
// TDS: tex/<format>/<package>; what lies above is shared by every package.
constexpr qsizetype kFdStyLevels = 3;

const QString kFieldName = u"The folder for fd and sty files"_s;
const QString kExample = u"as tex/latex/<family>"_s;

QStringList fieldPieces(const QString& field)
{
    // Dropping empty parts makes leading, trailing and doubled slashes harmless:
    // "/tex//latex/minion/" gives tex, latex, minion.
    return field.trimmed().split(u'/', Qt::SkipEmptyParts);
}

} // namespace

std::optional<FdStyFolder> splitFdStyFolder(const QString& field)
{
    QStringList pieces = fieldPieces(field);
    // The size is tested first, so first() is not called on an empty list. "tex/latex" has two
    // pieces and is refused; "tex/latex/minion" has three and goes on.
    if (pieces.size() < kFdStyLevels || pieces.first() != u"tex"_s ||
        !std::all_of(pieces.cbegin(), pieces.cend(), isPlainComponent))
        return std::nullopt;
    const QString leaf = pieces.takeLast();
    return FdStyFolder{pieces.join(u'/'), leaf};
}

// Each test repeats a condition of splitFdStyFolder, which leaves the last message for a plain
// path below tex that is too short, such as "tex/latex". Call it only for a refused field: a good
// one would get that last message too.
QString fdStyFolderRule(const QString& field)
{
    const QStringList pieces = fieldPieces(field);
    if (field.trimmed().isEmpty())
        return kFieldName +
               u" is empty: it must name a folder of the family's own inside "
               "TEXMFHOME, "_s +
               kExample + u'.';
    // A field of slashes alone is not empty after trimming, yet has no pieces; it must be caught
    // here, before first() is called.
    if (pieces.isEmpty() || pieces.first() != u"tex"_s)
        return kFieldName + u" must lie below tex/ in TEXMFHOME, "_s + kExample +
               u", where LaTeX looks for them: "_s + field + u" does not."_s;
    if (!std::all_of(pieces.cbegin(), pieces.cend(), isPlainComponent))
        return kFieldName +
               u" must be named with letters, digits, '.', '_' and '-' between its "
               "'/': "_s +
               field + u" is not."_s;
    return kFieldName +
           u" must be a folder of the family's own, three levels or more inside "
           "TEXMFHOME, "_s +
           kExample + u": "_s + field + u" is shared by every package."_s;
}

CheckedFdFolder checkFdFolder(const QString& field, const QString& texmfhome)
{
    if (texmfhome.isEmpty())
        return {{},
                u"kpsewhich names no TEXMFHOME, in which the folder for fd and sty files lies."_s};
    const std::optional<FdStyFolder> fd = splitFdStyFolder(field);
    if (!fd)
        return {{}, fdStyFolderRule(field)};
    QString path = QDir::cleanPath(texmfhome);
    // Each level down to the last folder is tested by itself, since a link at any of them leads
    // elsewhere. TEXMFHOME itself may be a link, and a level that does not exist yet passes.
    for (const QString& name : fd->relative().split(u'/')) {
        path += u'/' + name;
        if (QFileInfo(path).isSymLink())
            return {{},
                    u"The folder for fd and sty files is reached through the link "_s + path +
                        u": it must be a folder of its own inside TEXMFHOME, or the scripts would "
                        "write into, and Prepare empty, what lies behind the link."_s};
    }
    return {path, {}};
}

QStringList vendorKinds()
{
    return kVendorKinds;
}

QStringList runFolders(const QString& fdFolder, const QString& texmfvar, const QString& vendor,
                       const QString& typeface)
{
    QStringList folders{fdFolder};
    // Never a kind's own folder, nor one beside it.
    if (texmfvar.isEmpty() || !isPlainComponent(vendor) || !isPlainComponent(typeface))
        return folders;
    const QString fonts = QDir::cleanPath(texmfvar) + u"/fonts/"_s;
    for (const QString& kind : kVendorKinds) {
        const QString folder = fonts + kind + u'/' + vendor;
        // With vendor "acme" and typeface "minion", the kind tfm gives fonts/tfm/acme/minion,
        // while map/dvips gives fonts/map/dvips/acme.
        folders << (kByTypeface.contains(kind) ? folder + u'/' + typeface : folder);
    }
    return folders;
}

QString writtenList(int k)
{
    return u"otfinst"_s + QString::number(k) + u".written"_s;
}

QString mapLinesRecord(int k)
{
    return u"otfinst"_s + QString::number(k) + u".maplines"_s;
}

QStringList writtenByScripts(const QString& scriptFolder, int last)
{
    QStringList paths;
    for (int k = 0; k <= last; ++k) {
        QFile list(QDir(scriptFolder).filePath(writtenList(k)));
        // A list that cannot be opened, as when its script never ran, is skipped, and the later
        // lists are still read.
        if (!list.open(QIODevice::ReadOnly))
            continue;
        // Splitting gives one piece more than there are NULs, so there is a last piece to remove
        // even when the file is empty. Of "a", NUL, "b", NUL both names are kept; without the
        // second NUL, "b" is dropped.
        QList<QByteArray> named = list.readAll().split('\0');
        // What follows the last NUL is no path, or one cut short by a stop.
        named.removeLast();
        for (const QByteArray& path : std::as_const(named)) {
            if (!path.isEmpty())
                paths << QFile::decodeName(path);
        }
    }
    return paths;
}

// takeBackRun finds the lists by name alone and cannot tell an earlier run's from the current
// one's, so the old ones must be gone before the scripts start. A missing file counts as removed;
// the first that stays ends the loop, and later ones may then still be there.
QString removeWrittenLists(const QString& scriptFolder, int last)
{
    for (int k = 0; k <= last; ++k) {
        for (const QString& name : {writtenList(k), mapLinesRecord(k)}) {
            const QString list = QDir(scriptFolder).filePath(name);
            if (QFileInfo::exists(list) && !QFile::remove(list))
                return list;
        }
    }
    return {};
}

namespace {

// Removes the folders beside the scripts in which otftotfm worked, which a
// stop leaves; those that stay.
QStringList removeStagedFolders(const QString& scriptFolder)
{
    QStringList stay;
    // Links are left out, so removeTree is not handed one that leads out of the script folder.
    const QFileInfoList staged =
        QDir(scriptFolder)
            .entryInfoList({u"staged-*"_s},
                           QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : staged) {
        if (!Platform::removeTree(folder.filePath()))
            stay << folder.filePath();
    }
    return stay;
}

} // namespace

Platform::LeftBehind takeBackRun(const QString& scriptFolder, int last,
                                 const Platform::FolderSnapshot& before)
{
    // The maps come first because the paths put back must be known before the snapshot is asked to
    // take back the rest.
    const QStringList putBack = putBackMaps(scriptFolder, last, before);
    QStringList written = writtenByScripts(scriptFolder, last);
    // A map already put back must not be treated as one more file the scripts wrote. The listed
    // path is cleaned before the look-up, so "/a//x.map" matches "/a/x.map".
    written.removeIf(
        [&putBack](const QString& path) { return putBack.contains(QDir::cleanPath(path)); });
    Platform::LeftBehind left = before.takeBack(written);
    left.left << removeStagedFolders(scriptFolder);
    // The names come from two sources, so they are sorted into one order.
    left.left.sort();
    return left;
}

} // namespace Otfinst
