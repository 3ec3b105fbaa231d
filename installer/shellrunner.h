#pragma once

#include <QString>
#include <QStringList>

namespace Module1 {

class Notices;

inline const QString cr = QStringLiteral("\r");
inline const QString lf = QStringLiteral("\n");
inline const QString crlf = QStringLiteral("\r\n");

// Cuts a command's output into lines: at CR LF when the text holds both,
// else at the one it holds; blank lines at the end are dropped.
QStringList parse(const QString& text);

// Runs a command line through /bin/sh and waits for its end. Exit
// codes 0 and 255 give the output lines (error stream included); any other
// code shows "While running command ..., error code: N" with the output and
// ends the installer (throws InstallerEnded).
QStringList doshell(const QString& command, Notices& notices);

} // namespace Module1
