#include "installers/opentype/runfolders.h"

#include "installers/opentype/fontintake.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Otfinst {

namespace {

const QStringList kVendorKinds = {u"enc/dvips"_s, u"tfm"_s, u"vf"_s, u"type1"_s, u"map/dvips"_s};
// Those whose vendor folder holds a folder per typeface.
const QStringList kByTypeface = {u"tfm"_s, u"vf"_s, u"type1"_s};

} // namespace

std::optional<FdStyFolder> splitFdStyFolder(const QString& field)
{
    QStringList pieces = field.trimmed().split(u'/', Qt::SkipEmptyParts);
    // TDS: tex/<format>/<package>, fonts/<kind>/<supplier>/<typeface>.
    const qsizetype ownLevel = !pieces.isEmpty() && pieces.first() == u"fonts"_s ? 4 : 3;
    if (pieces.size() < ownLevel)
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
        const QString list = QDir(scriptFolder).filePath(writtenList(k));
        if (QFileInfo::exists(list) && !QFile::remove(list))
            return list;
    }
    return {};
}

} // namespace Otfinst
