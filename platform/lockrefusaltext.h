#pragma once
// What a job that the trees' lock refused is told when processes that an
// earlier job left hold the lock: one text, in the program's box and in the
// terminal that ran the job's commands.
#include <QString>

namespace Platform {

// The text for holders, the lines the lock's taker printed ("pid command").
// Where one runs a registration program (its chain script was killed), it
// says that the step still runs and ends by itself, and what ending it would
// leave undone; else it names the processes, to be ended.
QString leftoverRefusalText(const QString& holders);

// The shell lines that print the same text, a line feed after it, for the
// holders in the file detailFile.
QString leftoverRefusalScript(const QString& detailFile);

} // namespace Platform
