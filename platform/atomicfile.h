#pragma once
// The one way the program writes a file by name: the bytes go to a temporary
// file made in the file's folder, which replaces the file only when every
// byte was written and synced. A failure leaves the old file as it was and
// nothing beside it.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <sys/types.h>

class QIODevice;
struct stat;

namespace Platform {

// Writes what writer writes as the file at path. The folder is opened once
// and written only when no user other than its owner may write to it
// (othersMayWrite): another user could put a link or a file of theirs at the
// name. What stands at the name decides the rest:
// - nothing: a new file is made, 0666 less what the umask takes;
// - a plain file: it is replaced by the new one, which keeps its modes;
// - a symbolic link of the program's user: its target is written the same
//   way (its folder checked in turn); a link of anyone else is refused;
// - a folder, a FIFO, a device, a socket: refused.
// False when nothing was written; error (when given) then holds the reason,
// which names what was refused, or the system's reason for a failed step.
// placeRefused (when given) tells whether it was the place that was refused
// (its folder, or what stands at the name) rather than a write that failed:
// another place may be chosen. writer returns false when a write failed.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         bool* placeRefused = nullptr);
bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer,
                         QString* error = nullptr, bool* placeRefused = nullptr);

// Why writeFileAtomically(path, ...) would write nothing, as far as can be
// told before writing: its folder, what stands at the name, or a folder the
// program's user may not write to. "" when it would find a place to write;
// placeRefused (when given) as writeFileAtomically tells it.
QString atomicWriteRefusal(const QString& path, bool* placeRefused = nullptr);

// The core of every atomic write, in the folder open on folderFd (checked by
// the caller): a temporary file made there exclusively (O_EXCL, O_NOFOLLOW),
// written by writer, flushed and synced, given its modes and renamed over
// name (a plain name). mode is asked at the making (so the umask takes from
// it), or set whole when keptMode is given. On success written (when given)
// holds the status of the file now at the name. On failure the temporary
// file is removed and error holds the system's reason.
bool replaceInFolder(int folderFd, const QByteArray& name, mode_t mode,
                     std::optional<mode_t> keptMode, const std::function<bool(QIODevice&)>& writer,
                     QString* error, struct stat* written = nullptr);

} // namespace Platform
