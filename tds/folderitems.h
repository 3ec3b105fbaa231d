#pragma once
// The items of one folder in the order the staging routines visit them.
#include <QFileInfoList>
#include <QString>

namespace Tds {

// The items of folder, hidden ones included, names in byte order (the C
// locale's, as "ls" lists them); empty when folder cannot be read.
QFileInfoList folderItems(const QString& folder);

} // namespace Tds
