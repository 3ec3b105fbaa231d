#pragma once
// Runs outside programs synchronously: every child reads /dev/null, runs in a
// process group of its own and is killed with that group when it outlives the
// time-out, which counts as a failure.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Platform {

inline constexpr int kDefaultTimeoutMs = 30000;

struct ProcessResult {
    int exitCode = 0;      // the program's exit status; non-zero on any failure
    QByteArray output;     // standard output and standard error, merged, untrimmed
    bool timedOut = false; // killed after the time-out (exitCode is then non-zero)
    QByteArray errors;     // standard error, when it was asked for apart
};

// Whether standard error joins standard output or is kept apart in errors.
enum class ErrorChannel { Merged, Apart };

// A program that cannot be started gives exit code 127 and the reason as its
// output; one killed by a signal gives 128 + the signal. A negative timeoutMs
// waits without a limit (for hand-overs where the user authenticates).

// Runs a command line with /bin/sh -c.
ProcessResult runShell(const QString& commandLine, int timeoutMs = kDefaultTimeoutMs);

// Runs a program with an argument list (no shell), in workDir when given;
// environment holds "NAME=value" entries that replace or join the program's own.
ProcessResult runProgram(const QString& program, const QStringList& arguments,
                         const QString& workDir = {}, int timeoutMs = kDefaultTimeoutMs,
                         ErrorChannel errorChannel = ErrorChannel::Merged,
                         const QStringList& environment = {});

// What a program wrote to standard output, counted and not kept.
struct OutputCount {
    int exitCode = 0;       // as ProcessResult's; non-zero when the count stopped it
    qint64 bytes = 0;       // the bytes read; past limit, those read until the stop
    bool overLimit = false; // more than limit bytes came (the program was killed if still running)
    QByteArray errors;      // standard error
};
// Runs a program like runProgram and counts what it writes to standard output;
// once more than limit bytes came, its process group is killed.
OutputCount countOutput(const QString& program, const QStringList& arguments, qint64 limit,
                        int timeoutMs = kDefaultTimeoutMs);

// Runs a program like runProgram, without a time-out, with the event loop
// running while it waits (see busywait.h), under the busy state naming what:
// for hand-overs that wait on the user.
ProcessResult runProgramWaiting(const QString& what, const QString& program,
                                const QStringList& arguments, const QString& workDir = {});

// While one lives, runShell and runProgram wait for their program with the
// event loop running, under the busy state naming what and the command (see
// busywait.h), time-out unchanged: for a step the user started in a window
// that runs for seconds, so that the windows keep painting and take no input
// meanwhile. Scopes nest; the innermost names the step.
class BusyRuns {
public:
    explicit BusyRuns(const QString& what);
    ~BusyRuns();
    BusyRuns(const BusyRuns&) = delete;
    BusyRuns& operator=(const BusyRuns&) = delete;

private:
    const BusyRuns* m_outer;
    QString m_what;
    friend class BusyRunsAccess;
};

} // namespace Platform
