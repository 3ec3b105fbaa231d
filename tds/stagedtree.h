#pragma once
// Checks and removal of a staged tree in a work folder.
#include <QString>

namespace Tds {

// The first item below folder in byte order, as a path relative to it, that
// is a symbolic link or neither an ordinary file nor a folder (links are not
// followed); "" when there is none.
QString firstUnsafeEntry(const QString& folder);

// Why copying the items of folder into target (copyToTargetCommand) would
// write outside target: a path there that the copy writes or enters is,
// links resolved, outside it, or target holds "{}", which the copy's find
// would take for the item's path; "" when the copy may go ahead.
QString refusedCopy(const QString& folder, const QString& target);

// Why the tree staged in folder may not go into target, in the user's words:
// it holds a link or a special file (firstUnsafeEntry), which would lead out
// of target once installed, or the copy would write through a link out of
// target (refusedCopy); "" when it may.
QString refusedInstall(const QString& folder, const QString& target);

// Whether the tree staged in folder lies in target as it is staged: every
// file below the top-level items that the pack and the copy take (names not
// beginning with "."; skipped, the tree's archive, left out) is at its place
// below target with the same bytes. False for a staged tree that cannot be
// read whole.
bool stagedTreeInPlace(const QString& folder, const QString& target, const QString& skipped = {});

// Gives every folder and file below folder the modes u=rwX,go=rX (0755 for
// folders and files that someone may run, 0644 for the others), whatever the
// archive or the copy it came from said: nothing installed from it is
// writable by others. Links are left alone. False when an entry could not be
// changed or a folder not read.
bool normaliseModes(const QString& folder);

// The resolved path of workFolder when it is a work folder: not a link, and
// resolving to a folder named "tmp" + seven digits directly inside parent;
// "" for anything else ("../x", a file, a folder elsewhere).
QString checkedWorkFolder(const QString& workFolder, const QString& parent);

// Removes workFolder with everything in it, only when checkedWorkFolder
// accepts it (links inside are removed, never followed). True when it is gone.
bool removeWorkFolder(const QString& workFolder, const QString& parent);

// Removes updmap's output folders from the staged tree in workFolder: only
// folders that lie where they are named, reached through no link.
void removeUpdmapOutput(const QString& workFolder);

} // namespace Tds
