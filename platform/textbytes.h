#pragma once
// Text read from a file whose encoding nobody declared (a log, a name in a
// font's metrics): shown as the file holds it.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace Platform {

// UTF-8 when the bytes are UTF-8, else one character per byte (Latin-1), so
// that no byte is lost.
QString textOfBytes(const QByteArray& bytes);

// The bytes as a text that tells any two byte strings apart, for naming
// what a user must tell apart (two names that differ only in bytes that are
// no UTF-8): valid UTF-8 as itself; each byte of no valid UTF-8 sequence, of
// a control character (below 32, 127, and U+0080 to U+009F) and of a format
// character (Unicode category Cf: the bidirectional controls such as U+202E,
// zero-width ones such as U+200B), which would move or hide what is shown, or
// show nothing, as \xNN (two lower-case hex digits); and a backslash as \\ so
// that no name reads like an escaped one.
QString bytesShownApart(QByteArrayView bytes);

// A file or folder name (or path) as the file system holds it, shown apart
// (bytesShownApart): another user may have named it.
QString nameShownApart(const QString& name);

} // namespace Platform
