#pragma once
// The one way the program rewrites a file: the bytes go to a temporary file
// beside it, which replaces the file only when every byte was written and
// flushed. A failure leaves the old file as it was.
#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace Platform {

// False when any step failed; error (when given) then holds the reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The same for contents made piece by piece: writer writes them into the
// temporary file and returns false when a write failed (the file is then
// left as it was, and error holds the device's reason).
bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer,
                         QString* error = nullptr);

} // namespace Platform
