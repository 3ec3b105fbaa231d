#pragma once
// Asking kpsewhich, with an argument list and no shell: the one way the
// program looks up a file in the TeX trees. The value forms (kpsewhichRun,
// kpsewhichPath, kpsewhichPaths) leave Module1::sh alone; the old names
// mirror every run in it as the shell runners mirror theirs.
#include "platform/process.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace Module1 {

// Runs kpsewhich with arguments in folder ("": the program's current folder);
// its complaints (standard error) are kept apart from its answer unless
// errorChannel merges them into it (for a caller whose failure report shows
// the output).
Platform::ProcessResult
kpsewhichRun(const QStringList& arguments,
             Platform::ErrorChannel errorChannel = Platform::ErrorChannel::Apart,
             const QString& folder = {});
// kpsewhichRun mirrored in Module1::sh.
Platform::ProcessResult runKpsewhich(const QStringList& arguments, const QString& folder = {});

// The path of the file kpsewhich finds first for fileName, as it prints it (a
// file in the current folder comes as "./name"); "" when it finds none or
// fails. The name stands after "--", and kpsewhich answers one name with one
// path and a line feed, so a name may hold any character.
QString kpsewhichPath(const QString& fileName);
// kpsewhichPath, the run mirrored in Module1::sh.
QString kpsewhichFile(const QString& fileName);

// The same, asked from an empty folder of its own, so that a file in the
// program's current folder is never the answer: only the TeX trees' file.
// "" as well when no such folder can be made (mirrored as a failed run).
QString kpsewhichTreeFile(const QString& fileName);

// Every file of that name that kpsewhich finds in the TeX trees (-all), in
// search order, asked from an empty folder of its own as above; none when it
// finds none or fails.
QStringList kpsewhichTreeFiles(const QString& fileName);

// The paths kpsewhich finds first for many file names, in one run, as TeX
// looks its files up from the trees' ls-R read once: each name found maps to
// its path as kpsewhich prints it, also when that file bears another name (an
// alias from texfonts.map, another case); a name not found is missing. A name
// holding a line feed is asked alone.
QHash<QString, QString> kpsewhichPaths(const QStringList& fileNames);
// kpsewhichPaths, the last run mirrored in Module1::sh.
QHash<QString, QString> kpsewhichFiles(const QStringList& fileNames);

} // namespace Module1
