#pragma once
// Finding files by name below folders, as every tree walk of the program does.
#include <QString>
#include <QStringList>

namespace Module1 {

// The files below folders (missing ones skipped) whose name matches pattern,
// case ignored, in byte order. A walk that failed (a folder that could not be
// read) keeps what it found; with report its failure is shown as a failed
// command is, with find's status and the paths one per line.
QStringList findByName(const QStringList& folders, const QString& pattern, bool report = false);

} // namespace Module1
