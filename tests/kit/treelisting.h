#pragma once
// A listing of everything below a folder that shows any change: to compare
// before and after a run that must change nothing outside its own tree.
#include <QString>
#include <QStringList>

// One line per entry below root (relative path, sorted), links not followed:
// a folder, a link with its target, a file with its size, time and checksum.
// Entries at or below the skipped folders (absolute paths) are left out.
QStringList treeListing(const QString& root, const QStringList& skipped = {});
// treeListing of each root, each line after its root's path, and a line that
// says whether the root itself is a folder: to compare trees that a job must
// leave as they were.
QStringList treesListing(const QStringList& roots);
