#pragma once
// A file TeX reads put into a tree with administrator rights by a rename:
// first copied beside its place, readable by all whatever the umask, then
// renamed over what is there, so that TeX never meets it half written.
#include <QString>

namespace Module1 {

// Copies from to temporary, a new name in the target's folder, with the modes
// of a tree's files (u=rw,go=r); a link or file already at temporary is
// replaced, never written through.
QString readableCopyCommand(const QString& from, const QString& temporary);
// Renames temporary over target (never into a folder of that name).
QString renameIntoPlaceCommand(const QString& temporary, const QString& target);

} // namespace Module1
