#pragma once
// A file TeX reads put into a tree with administrator rights by a rename:
// first copied beside its place, readable by all whatever the umask, then
// renamed over what is there, so that TeX never meets it half written.
#include "platform/workfolder.h"

#include <QString>

namespace Module1 {

// Copies file, a file the program wrote in folder, to temporary, a new name
// in the target's folder, with the modes of a tree's files (u=rw,go=r); a
// link or file already at temporary is replaced, never written through.
// Root reads it only once it has checked that folder is still the one of the
// handle and file still the one written, through the descriptor it checked
// (Platform::WorkFolder::rootStep).
QString readableCopyCommand(const Platform::WorkFolder& folder, const Platform::WrittenFile& file,
                            const QString& temporary);
// Renames temporary over target (never into a folder of that name).
QString renameIntoPlaceCommand(const QString& temporary, const QString& target);

} // namespace Module1
