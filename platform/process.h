#pragma once
// Runs outside programs synchronously: every child reads /dev/null and runs in
// a process group of its own. Two kinds of run: a query (anything that only
// reads) is killed with its group when it outlives its time-out, which counts
// as a failure; a job the user started (a BusyRuns scope) has no fixed kill and
// runs until it ends or the user stops it.
#include "platform/chainscript.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Platform {

// The bound of a query (anything that only reads), in milliseconds.
inline constexpr int kDefaultTimeoutMs = 30000;

// A run's time-out: milliseconds, or one of these.
inline constexpr int kNoTimeout = -1;    // waits for as long as the program runs
inline constexpr int kQueryTimeout = -2; // a query's bound, queryTimeoutMs()
// By the kind of run: within a BusyRuns scope the run is the user's job and
// waits without a fixed kill; otherwise it is a query, bound as kQueryTimeout.
inline constexpr int kByRunKind = -3;

// The bound of a query: kDefaultTimeoutMs.
int queryTimeoutMs();
// Replaces the bound of a query; for tests, which make it short.
void setQueryTimeoutMs(int timeoutMs);

struct ProcessResult {
    int exitCode = 0;      // the program's exit status; non-zero on any failure
    QByteArray output;     // standard output and standard error, merged, untrimmed
    bool timedOut = false; // killed after the time-out (exitCode is then non-zero)
    QByteArray errors;     // standard error, when it was asked for apart
    // Stopped by the user (exitCode is then non-zero, unless the commands
    // had put files into their place: then they all ran, and it is theirs).
    // A step that may not be cut (see chain.h) ran to its end first.
    bool stopped = false;
    StopReport stop = {}; // after a stop: how far the run came
    // Why a chain that was to hold a lock ran no step (see treelock.h).
    std::optional<LockRefusal> lockRefusal = {};
};

// Whether standard error joins standard output or is kept apart in errors.
enum class ErrorChannel { Merged, Apart };

// A program that cannot be started gives exit code 127 and the reason as its
// output; one killed by a signal (a time-out, a stop) gives 128 + the signal.

// Runs the steps of chain with /bin/sh (its shellText()); within a BusyRuns
// scope, as a chain script (see chainscript.h), so that a Stop takes effect
// as its steps' rules say, and the busy state names the step that runs.
// environment holds "NAME=value" entries that replace or join the shell's own.
// With lockedTrees, the chain runs as a chain script that holds the lock of
// those trees (see treelock.h), joining the job that holds it in the
// program (see joblock.h), or runs no step when it cannot.
ProcessResult runShell(const Chain& chain, int timeoutMs = kByRunKind,
                       const QStringList& environment = {},
                       std::optional<TreeWriter> lockedTrees = std::nullopt);

// Runs a program with an argument list (no shell), in workDir when given;
// environment holds "NAME=value" entries that replace or join the program's
// own. rule is what a Stop does to it (see chain.h).
ProcessResult runProgram(const QString& program, const QStringList& arguments,
                         const QString& workDir = {}, int timeoutMs = kByRunKind,
                         ErrorChannel errorChannel = ErrorChannel::Merged,
                         const QStringList& environment = {}, StopRule rule = StopRule::Cut);

// What a program wrote to standard output, counted and not kept.
struct OutputCount {
    int exitCode = 0;       // as ProcessResult's; non-zero when the count stopped it
    qint64 bytes = 0;       // the bytes read; past limit, those read until the stop
    bool overLimit = false; // more than limit bytes came (the program was killed if still running)
    QByteArray errors;      // standard error
};
// Runs a program like runProgram and counts what it writes to standard output;
// once more than limit bytes came, its process group is killed. It waits
// without the event loop, so without a stop; within a BusyRuns scope the limit
// alone bounds it.
OutputCount countOutput(const QString& program, const QStringList& arguments, qint64 limit,
                        int timeoutMs = kByRunKind);

// The user's job: while one lives, the runs of runShell and runProgram with
// the default time-out have no fixed kill (queries keep an explicit bound).
// With an application object they wait with the event loop running, under the
// busy state naming what and the command (see busywait.h), which offers to
// stop them: a stopped run reports stopped, to be handled as the user's
// cancellation (the clean-up of a failure). What may be cut is ended at once
// with its process group; a step that may not (see chain.h) runs to its
// end first, while the busy state says so. So the windows keep painting and take no input
// meanwhile. Without an application object (no window) the runs simply wait. Scopes nest; the
// innermost names the step.
class BusyRuns {
public:
    explicit BusyRuns(const QString& what);
    ~BusyRuns();
    BusyRuns(const BusyRuns&) = delete;
    BusyRuns& operator=(const BusyRuns&) = delete;

    // Whether the user stopped a run of this scope or of one inside it (a
    // stopped step stops the job around it).
    bool stopped() const { return m_stopped; }

private:
    BusyRuns* m_outer;
    QString m_what;
    bool m_stopped = false;
    friend class BusyRunsAccess;
};

// Whether the user stopped the job that runs now: a run of the innermost
// BusyRuns scope alive, or of one that was inside it. False outside every
// scope. The steps after a stop end quietly: the stop is the user's own.
bool jobStopped();

} // namespace Platform
