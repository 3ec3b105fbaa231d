#pragma once
// The one way the program rewrites a file: the bytes go to a temporary file
// beside it, which replaces the file only when every byte was written and
// flushed. A failure leaves the old file as it was.
#include <QByteArray>
#include <QString>

namespace Platform {

// False when any step failed; error (when given) then holds the reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace Platform
