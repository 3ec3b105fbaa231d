#pragma once
// The trace a crash leaves: while the program runs, a note in the
// configuration folder says so and names the job log in use; a fatal signal
// writes itself into the note, and a normal quit removes it. The next start
// reads what the note says once.
#include <QString>

namespace Module1 {

// "Kernwick crash note.txt" in the preferences folder.
QString crashNotePath();

// What the previous run left at notePath: a message for the user when it
// ended on a signal, else "". The note is taken away either way, so that the
// message is given once; after a crash it is kept as notePath + ".old" so that
// the user can still report it.
QString previousRunEnding(const QString& notePath);

// Starts the note at notePath and catches the fatal signals (segmentation
// fault, bus error, arithmetic fault, illegal instruction, abort) to record
// them there; false when the note could not be written.
bool beginCrashNote(const QString& notePath);

// Records in the note the job log now in use.
void noteJobLog(const QString& jobLogPath);

// The program ends normally: the note goes.
void endCrashNote();

} // namespace Module1
