#pragma once
// The items of one folder in the order the staging routines visit them.
#include <QFileInfoList>
#include <QString>
#include <QStringList>

namespace Tds {

// The items of folder, hidden ones included, names in byte order (the C
// locale's, as "ls" lists them); empty when folder cannot be read.
QFileInfoList folderItems(const QString& folder);
// The names of folder's sub-folders (hidden ones included), in that order.
QStringList subfolderNames(const QString& folder);
// Whether names hold "fonts" or "tex" (case ignored): the main folders of a TDS.
bool holdsMainFolder(const QStringList& names);

} // namespace Tds
