#include "tds/folderitems.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace Tds {

QFileInfoList folderItems(const QString& folder)
{
    QFileInfoList items = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(items.begin(), items.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return QFile::encodeName(a.fileName()) < QFile::encodeName(b.fileName());
    });
    return items;
}

} // namespace Tds
