/*
 * Lists a folder in a fixed order that does not depend on the locale, and builds the sub-folder
 * names on that list.
 */
#include "tds/folderitems.h"

#include <QDir>
#include <QFile>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Tds {

QFileInfoList folderItems(const QString& folder)
{
    QFileInfoList items = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(items.begin(), items.end(), [](const QFileInfo& a, const QFileInfo& b) {
        // Compares encoded bytes, so "B" (0x42) comes before "a" (0x61).
        return QFile::encodeName(a.fileName()) < QFile::encodeName(b.fileName());
    });
    return items;
}

QStringList subfolderNames(const QString& folder)
{
    QStringList names;
    for (const QFileInfo& item : folderItems(folder)) {
        // isDir() follows symbolic links, so a link to a folder counts too.
        if (item.isDir())
            names << item.fileName();
    }
    return names;
}

bool holdsMainFolder(const QStringList& names)
{
    return names.contains("fonts"_L1, Qt::CaseInsensitive) ||
           names.contains("tex"_L1, Qt::CaseInsensitive);
}

} // namespace Tds
