#pragma once
#include <QByteArray>
#include <QString>

namespace Platform {

// Makes a new folder "tmp" + seven random digits inside parent. The folder is
// created exclusively: an existing name is never reused. It is the user's
// alone (0700), whatever the umask: what the program stages in it is
// installed, as root for a system tree, and the modes of what is made inside
// come from the umask, an archive or a copy, so no other user may enter it.
// Returns its absolute path, or the empty string when parent is not a
// writable folder or the mode could not be set.
QString makeWorkFolder(const QString& parent);
// The same, named prefix + a number of that many digits (1 to 9) that does
// not begin with 0.
QString makeWorkFolder(const QString& parent, const QString& prefix, int digits);

// A work folder's files are written plainly, replacing a file of the same
// name: the next step of the run reads them, so they are not forced to the
// disk first as the atomic writer and QFile::copy do. False when the file
// cannot be written (or the source read).
bool writeWorkFile(const QString& path, const QByteArray& bytes);
// The copy keeps the source's permissions.
bool copyWorkFile(const QString& from, const QString& to);

} // namespace Platform
