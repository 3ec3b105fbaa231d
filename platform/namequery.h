#pragma once
// Finding files by name: a find over the named folders (missing ones skipped),
// matching the pattern without regard to case, results sorted, one per line.
#include <QString>
#include <QStringList>

namespace Platform {

// The shell command text of the query; callers may append pipes to it.
// No folders searches the home folder; nulSeparated ends each path with NUL.
QString nameQueryCommand(const QStringList& folders, const QString& pattern,
                         bool nulSeparated = false);

} // namespace Platform
