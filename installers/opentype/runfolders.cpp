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

const QStringList kVendorKinds = {u"enc/dvips"_s, u"tfm"_s, u"vf"_s, u"type1"_s, u"map/dvips"_s};
// Those whose vendor folder holds a folder per typeface.
const QStringList kByTypeface = {u"tfm"_s, u"vf"_s, u"type1"_s};
// The kinds below "fonts" with a level of their own above the vendors'
// folders: fonts/enc/dvips/<vendor>, fonts/map/pdftex/<vendor>,
// fonts/pk/ljfour/<vendor>; every other kind holds them directly, as
// fonts/tfm/<vendor>.
const QStringList kKindsWithLevel = {u"enc"_s, u"map"_s, u"pk"_s};

QStringList fieldPieces(const QString& field)
{
    return field.trimmed().split(u'/', Qt::SkipEmptyParts);
}

// The number of pieces of a path inside a tree that names a vendor's folder
// below "fonts", which holds files of every family of that vendor; 0 for a
// path outside "fonts".
qsizetype vendorLevel(const QStringList& pieces)
{
    if (pieces.isEmpty() || pieces.first() != u"fonts"_s)
        return 0;
    return pieces.size() > 1 && kKindsWithLevel.contains(pieces.at(1)) ? 4 : 3;
}

// Whether the pieces, plain names all, name a vendor's folder below "fonts".
bool namesVendorFolder(const QStringList& pieces)
{
    const qsizetype level = vendorLevel(pieces);
    return level > 0 && pieces.size() == level &&
           std::all_of(pieces.cbegin(), pieces.cend(), isPlainComponent);
}

} // namespace

std::optional<FdStyFolder> splitFdStyFolder(const QString& field)
{
    QStringList pieces = fieldPieces(field);
    // TDS: tex/<format>/<package>; below fonts, a folder inside a vendor's.
    const qsizetype vendor = vendorLevel(pieces);
    if (pieces.size() < (vendor > 0 ? vendor + 1 : 3))
        return std::nullopt;
    for (const QString& piece : std::as_const(pieces)) {
        if (!isPlainComponent(piece))
            return std::nullopt;
    }
    const QString leaf = pieces.takeLast();
    return FdStyFolder{pieces.join(u'/'), leaf};
}

QString fdStyFolderRule(const QString& field)
{
    const QStringList pieces = fieldPieces(field);
    if (namesVendorFolder(pieces))
        return u"The folder for fd and sty files cannot be "_s + field +
               u": that is a vendor's folder of "_s + pieces.at(1) +
               u" files, which every family of the vendor shares, and Prepare would empty it. "
               "It must be a folder of the family's own, as tex/latex/<family>."_s;
    return u"The folder for fd and sty files must be a folder of the family's own, as "
           "tex/latex/<family>: at least three levels inside TEXMFHOME (four below fonts), "
           "named with letters, digits, '.', '_' and '-': "_s +
           field;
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
        if (!list.open(QIODevice::ReadOnly))
            continue;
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
    const QStringList putBack = putBackMaps(scriptFolder, last, before);
    QStringList written = writtenByScripts(scriptFolder, last);
    written.removeIf(
        [&putBack](const QString& path) { return putBack.contains(QDir::cleanPath(path)); });
    Platform::LeftBehind left = before.takeBack(written);
    left.left << removeStagedFolders(scriptFolder);
    left.left.sort();
    return left;
}

} // namespace Otfinst
