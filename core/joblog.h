#pragma once
// The job log, reading a text file's lines, and the search of a folder tree
// for file name extensions.
#include "platform/workfolder.h"

#include <QString>
#include <QStringList>

namespace Module1 {

// Names folder's "logfile.txt" in Module1::logfile and, unless a job log is
// open, opens that file for appending (creating it when missing, writable by
// its owner alone whatever the umask) through Platform::openJobFile: only
// while folder is still the folder the job made, never through a link, and
// only a plain file of the program's user. False, after telling the user why,
// when it could not be opened.
bool makelogfile(const Platform::WorkFolder& folder);
// The same for the job log in a folder the job did not make (Documents):
// checked by Platform::jobParent first, so that no log is written where
// users other than its owner may write; that refusal is told to the user.
bool makelogfile(const QString& folder);
// Writes Module1::logs and a line feed to the open job log; nothing when none is open.
void addtolog();
// Closes the open job log, if any.
void endjoblog();

// The lines of a regular file, every line end taken as a line feed and
// trailing blank lines dropped; a missing file or a folder gives no lines.
QStringList readLines(const QString& file);
// Fills Module1::lines with readLines(file), for the windows that read it.
void readfile(const QString& file);

// True when a file at any depth below folder has one of the extensions, given
// without the dot and separated by tabs, compared without regard to case.
// Symbolic links are looked at as entries, never followed.
bool searchfolder(const QString& folder, const QString& extensions);

} // namespace Module1
