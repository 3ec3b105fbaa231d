#include "core/filetypes1.h"

#include <QFileInfo>
#include <QStringList>
#include <array>
#include <optional>

namespace {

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
    return extensions.split(u',', Qt::SkipEmptyParts);
}

} // namespace

QString FileType::nameFilter() const
{
    QStringList patterns;
    for (const QString& extension : extensionList(extensions))
        patterns << QLatin1Char('*') + extension.trimmed();
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

bool FileType::accepts(const QString& path) const
{
    const QStringList list = extensionList(extensions);
    if (list.isEmpty())
        return true;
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
        FileType{QStringLiteral("Folder"), {}, QStringLiteral("fold"), QStringLiteral("MACS")},
        FileType{QStringLiteral("Any"), {}, {}, {}},
        FileType{QStringLiteral("Font"), QStringLiteral(".ttf,.pfb,.pfa,.tfm,.afm"), {}, {}},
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
