#pragma once
// Making a folder of a TeX tree inside the program, with the mode every
// folder in a tree has whatever the umask of the program.
#include <QString>

namespace Platform {

// Makes folder and each missing folder above it, as "mkdir -p" does, every
// one it makes u=rwx,go=rx whatever the umask; folders already there keep
// their modes. True when folder is then a folder (or a link to one); false
// for "" or when a folder could not be made or given its mode.
bool makeTreeFolder(const QString& folder);

} // namespace Platform
