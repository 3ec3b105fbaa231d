#pragma once
// Text read from a file whose encoding nobody declared (a log, a name in a
// font's metrics): shown as the file holds it.
#include <QByteArray>
#include <QString>

namespace Platform {

// UTF-8 when the bytes are UTF-8, else one character per byte (Latin-1), so
// that no byte is lost.
QString textOfBytes(const QByteArray& bytes);

} // namespace Platform
