#pragma once
// Finding the .fd files of a folder tree, read in the program.
#include <QString>
#include <QStringList>

namespace FdTreeWalk {

// The paths of the entries below folder, other than folders and links to
// folders, whose name ends in ".fd" (compared with the given case
// sensitivity), in byte order. A folder that cannot be read is skipped and the
// rest of the tree kept; links to folders are not followed. A missing folder
// gives no paths.
QStringList fdFiles(const QString& folder, Qt::CaseSensitivity extensionCase);

} // namespace FdTreeWalk
