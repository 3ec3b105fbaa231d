#pragma once
#include <QString>

namespace Platform {

// Makes a new folder "tmp" + seven random digits inside parent. The folder is
// created exclusively, with mode (less the umask): an existing name is never
// reused. Returns its absolute path, or the empty string when parent is not a
// writable folder.
QString makeWorkFolder(const QString& parent, unsigned mode = 0777);

} // namespace Platform
