/*
 * Keeps the file types in one shared array and matches paths against their extension lists. Any
 * and Font go through type(), which fills the array if _Initialize has not run yet.
 */
#include "core/filetypes1.h"

#include <QFileInfo>
#include <QStringList>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The values index the array built in _Initialize, so both must keep the same order.
enum TypeIndex { kFolder, kAny, kFont };

std::optional<std::array<FileType, 3>>& types()
{
    static std::optional<std::array<FileType, 3>> made;
    return made;
}

const FileType& type(TypeIndex index)
{
    if (!types())
        FileTypes1::_Initialize();
    return (*types())[index];
}

QStringList extensionList(const QString& extensions)
{
    // Empty parts are dropped because an empty extension would match every file name: ".ttf,"
    // gives just ".ttf".
    return extensions.split(u',', Qt::SkipEmptyParts);
}

} // namespace

QString FileType::nameFilter() const
{
    QStringList patterns;
    for (const QString& extension : extensionList(extensions))
        patterns << u'*' + extension.trimmed();
    if (patterns.isEmpty())
        patterns << u"*"_s;
    return name + u" ("_s + patterns.join(u' ') + u')';
}

bool FileType::accepts(const QString& path) const
{
    const QStringList list = extensionList(extensions);
    if (list.isEmpty())
        return true;
    // Only the last path component is compared, so "fonts/A.TTF" is tested as "A.TTF" and matches
    // ".ttf".
    const QString fileName = QFileInfo(path).fileName();
    for (const QString& extension : list) {
        if (fileName.endsWith(extension.trimmed(), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

namespace FileTypes1 {

void _Initialize()
{
    types() = std::array<FileType, 3>{
        FileType{u"Folder"_s, {}, u"fold"_s, u"MACS"_s},
        FileType{u"Any"_s, {}, {}, {}},
        FileType{u"Font"_s, u".ttf,.pfb,.pfa,.tfm,.afm"_s, {}, {}},
    };
}

bool initialized()
{
    return types().has_value();
}

const FileType& Any()
{
    return type(kAny);
}
const FileType& Font()
{
    return type(kFont);
}

} // namespace FileTypes1
