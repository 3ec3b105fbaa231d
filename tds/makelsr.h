#pragma once
// The ls-R file of one folder in the program's own format, written by the
// program from a walk of the folder.
#include <QByteArray>
#include <QString>

namespace Module1 {

// The first line of every ls-R file this program writes.
inline constexpr const char* kLsrBanner = "% ls-R - - Created by Kernwick";

// Replaces the ls-R file at the root of folder: the banner, "./:", then the
// folder's names as "ls -R" run there lists them (its own ls-R among them),
// each sub-folder after a blank line under its heading "./path:". A folder
// that does not exist, or that cannot be read or written, is left as it is;
// the old ls-R stays until the new one is complete. Failures are silent.
void makelsr(const QString& folder);

// The text makelsr writes for folder; empty when it cannot be read.
QByteArray lsrText(const QString& folder);

} // namespace Module1
