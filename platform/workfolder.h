#pragma once
#include <QByteArray>
#include <QString>

namespace Platform {

// Makes a new folder "tmp" + seven random digits inside parent. The folder is
// created exclusively, with mode (less the umask): an existing name is never
// reused. Returns its absolute path, or the empty string when parent is not a
// writable folder.
QString makeWorkFolder(const QString& parent, unsigned mode = 0777);

// A work folder's files are written plainly, replacing a file of the same
// name: the next step of the run reads them, so they are not forced to the
// disk first as the atomic writer and QFile::copy do. False when the file
// cannot be written (or the source read).
bool writeWorkFile(const QString& path, const QByteArray& bytes);
// The copy keeps the source's permissions.
bool copyWorkFile(const QString& from, const QString& to);

} // namespace Platform
