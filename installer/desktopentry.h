#pragma once

#include <QString>

namespace Module1 {

inline const QString kDesktopEntryName = QStringLiteral("kernwick.desktop");

// The desktop entry that puts the installed program into the desktop's
// menu. Returns 0, or the system's error number.
int writeDesktopEntry(const QString& path, const QString& program, const QString& icon);

// The text of the entry.
QString desktopEntry(const QString& program, const QString& icon);

} // namespace Module1
