#include "platform/process.h"

#include "platform/busywait.h"
#include "platform/joblock.h"
#include "platform/shq.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Platform {

// The innermost BusyRuns scope alive; nullptr for none.
class BusyRunsAccess {
public:
    static BusyRuns* innermost;
    static const QString& what(const BusyRuns& scope) { return scope.m_what; }
    // A stopped step stops the job around it.
    static void markStopped(BusyRuns& scope)
    {
        for (BusyRuns* stopped = &scope; stopped; stopped = stopped->m_outer)
            stopped->m_stopped = true;
    }
};
BusyRuns* BusyRunsAccess::innermost = nullptr;

BusyRuns::BusyRuns(const QString& what) : m_outer(BusyRunsAccess::innermost), m_what(what)
{
    BusyRunsAccess::innermost = this;
}

BusyRuns::~BusyRuns()
{
    BusyRunsAccess::innermost = m_outer;
}

bool jobStopped()
{
    return BusyRunsAccess::innermost && BusyRunsAccess::innermost->stopped();
}

namespace {

int queryBoundMs = kDefaultTimeoutMs;

} // namespace

int queryTimeoutMs()
{
    return queryBoundMs;
}

void setQueryTimeoutMs(int timeoutMs)
{
    queryBoundMs = timeoutMs;
}

namespace {

// Exit codes for runs that did not end by themselves, as a shell reports them.
constexpr int kCannotStartExitCode = 127;
constexpr int kSignalExitBase = 128;
constexpr int kKillGraceMs = 5000;
// The status of a job stopped after a command that ran to its end: a hang-up's,
// the signal the program's stop sends a chain script.
constexpr int kStopStatus = kSignalExitBase + SIGHUP;

void readOutput(QProcess& process, ErrorChannel errorChannel, ProcessResult& result)
{
    result.output = process.readAllStandardOutput();
    if (errorChannel == ErrorChannel::Apart)
        result.errors = process.readAllStandardError();
}

// The time-out in milliseconds a run waits with; kNoTimeout for none.
int resolvedTimeout(int timeoutMs, bool job)
{
    if (timeoutMs == kByRunKind)
        return job ? kNoTimeout : queryBoundMs;
    if (timeoutMs == kQueryTimeout)
        return queryBoundMs;
    return timeoutMs < 0 ? kNoTimeout : timeoutMs;
}

// How the wait for a started process ended: Stopped is to be ended now;
// StoppedAfter has ended by itself after the user's stop.
enum class Ending { Finished, TimedOut, Stopped, StoppedAfter };

// How a run of the user's job answers the Stop.
struct StopWay {
    // The busy text while the stopped run winds down; "" when it is ended
    // at once.
    std::function<QString()> stopping;
    // Asks the run to stop; none for a program that runs to its end.
    std::function<void(QProcess&)> ask;
};

// A program with arguments: ended at once, unless its rule says otherwise.
StopWay programStopWay(StopRule rule, const QString& command)
{
    if (rule == StopRule::Cut)
        return {};
    const QString text = stoppingText(rule, command);
    return {[text] { return text; }, {}};
}
// Waits for the end of a started process.
using FinishWait = std::function<Ending(QProcess&)>;

bool hasEnded(QProcess& process)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(0);
}

// Whether a run now is the user's job with a window that may stop it.
bool stoppableJob()
{
    return BusyRunsAccess::innermost && QCoreApplication::instance();
}

// Outside a BusyRuns scope, or without an application object, the wait
// blocks; within one it runs the event loop under the busy state, which offers
// a stop, answered as stopWay says. command names the run.
FinishWait finishWait(int timeoutMs, const std::function<QString()>& command,
                      const StopWay& stopWay = {})
{
    BusyRuns* busy = BusyRunsAccess::innermost;
    const int bound = resolvedTimeout(timeoutMs, busy != nullptr);
    if (!busy || !QCoreApplication::instance()) {
        return [bound](QProcess& process) {
            return process.waitForFinished(bound) ? Ending::Finished : Ending::TimedOut;
        };
    }
    const QString scope = BusyRunsAccess::what(*busy);
    const auto what = [scope, command] { return scope + u'\n' + command(); };
    return [bound, what, busy, stopWay](QProcess& process) {
        QElapsedTimer clock;
        clock.start();
        bool late = false;
        const WaitEnd end = waitUntil(
            what,
            [&] {
                late = !hasEnded(process) && bound >= 0 && clock.elapsed() > bound;
                return late || process.state() == QProcess::NotRunning;
            },
            &process, StopOffer::Offered);
        if (end == WaitEnd::Stopped && !hasEnded(process)) {
            BusyRunsAccess::markStopped(*busy);
            const QString stopping = stopWay.stopping ? stopWay.stopping() : QString();
            if (stopping.isEmpty())
                return Ending::Stopped;
            if (stopWay.ask)
                stopWay.ask(process);
            waitUntil(
                stopWay.stopping, [&process] { return hasEnded(process); }, &process);
            return Ending::StoppedAfter;
        }
        return late ? Ending::TimedOut : Ending::Finished;
    };
}

// Starts process reading /dev/null, so a program that asks for input stops at
// once, and leading a process group of its own, so that a time-out or a stop ends
// whatever it started in the background as well. False when it did not start.
bool start(QProcess& process, ErrorChannel errorChannel)
{
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(errorChannel == ErrorChannel::Merged
                                      ? QProcess::MergedChannels
                                      : QProcess::SeparateChannels);
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    return process.waitForStarted(-1);
}

void killGroup(QProcess& process)
{
    const qint64 group = process.processId();
    if (group > 0)
        ::kill(-static_cast<pid_t>(group), SIGKILL);
    process.waitForFinished(kKillGraceMs);
}

int exitCodeOf(const QProcess& process)
{
    // exitCode() holds the signal after a crash.
    return process.exitStatus() == QProcess::CrashExit ? kSignalExitBase + process.exitCode()
                                                       : process.exitCode();
}

ProcessResult run(QProcess& process, const FinishWait& waitForFinished,
                  ErrorChannel errorChannel = ErrorChannel::Merged)
{
    ProcessResult result;
    if (!start(process, errorChannel)) {
        result.exitCode = kCannotStartExitCode;
        result.output = process.errorString().toLocal8Bit();
        return result;
    }
    // The group keeps the number of its leader, which has ended once the
    // wait returns StoppedAfter.
    const auto group = static_cast<pid_t>(process.processId());
    const Ending ending = waitForFinished(process);
    if (ending == Ending::StoppedAfter) {
        // What the stopped step left in the group goes with it.
        if (group > 0)
            ::kill(-group, SIGKILL);
        readOutput(process, errorChannel, result);
        result.exitCode = exitCodeOf(process);
        result.stopped = true;
        return result;
    }
    if (ending != Ending::Finished) {
        killGroup(process);
        result.timedOut = ending == Ending::TimedOut;
        result.stopped = ending == Ending::Stopped;
        result.exitCode = kSignalExitBase + SIGKILL;
        readOutput(process, errorChannel, result);
        return result;
    }
    readOutput(process, errorChannel, result);
    result.exitCode = exitCodeOf(process);
    return result;
}

void setEnvironment(QProcess& process, const QStringList& environment)
{
    if (environment.isEmpty())
        return;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment)
        variables.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process.setProcessEnvironment(variables);
}

} // namespace

ProcessResult runShell(const Chain& chain, int timeoutMs, const QStringList& environment,
                       std::optional<TreeWriter> lockedTrees)
{
    QProcess process;
    process.setProgram(u"/bin/sh"_s);
    setEnvironment(process, environment);
    const QString whole = chain.texts().join(u'\n');
    if (!stoppableJob() && !lockedTrees) {
        process.setArguments({u"-c"_s, chain.shellText()});
        return run(process, finishWait(timeoutMs, [&whole] { return whole; }));
    }
    // The chain script tells its running step and how far a stop let it come.
    const QTemporaryDir files;
    ChainFiles chainFiles{files.filePath(u"step"_s), files.filePath(u"stopped"_s)};
    if (lockedTrees)
        chainFiles.lock = chainLock(*lockedTrees, files.filePath(u"lock"_s));
    process.setArguments({u"-c"_s, chainScript(chain, chainFiles)});
    const auto running = [&chainFiles, &whole] {
        const std::optional<RunningStep> step = runningStep(chainFiles.step);
        return step ? step->text : whole;
    };
    const StopWay stopWay{
        [&chainFiles] { return stoppingText(chainFiles.step); },
        [](QProcess& started) { ::kill(static_cast<pid_t>(started.processId()), SIGHUP); }};
    ProcessResult result = run(process, finishWait(timeoutMs, running, stopWay));
    if (result.stopped)
        result.stop = readStopReport(chainFiles.stop).value_or(StopReport{});
    result.lockRefusal = readLockRefusal(chainFiles.lock.refusal);
    return result;
}

ProcessResult runProgram(const QString& program, const QStringList& arguments,
                         const QString& workDir, int timeoutMs, ErrorChannel errorChannel,
                         const QStringList& environment, StopRule rule)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    setEnvironment(process, environment);
    const QString command = shqJoin(QStringList{program} + arguments);
    ProcessResult result =
        run(process,
            finishWait(
                timeoutMs, [&command] { return command; }, programStopWay(rule, command)),
            errorChannel);
    if (result.stopped) {
        // A program that may not be cut has run to its end: the job stops
        // after it, as a chain script's would.
        const bool ranToEnd = rule != StopRule::Cut;
        result.stop = {command, ranToEnd, false};
        if (ranToEnd)
            result.exitCode = kStopStatus;
    }
    return result;
}

OutputCount countOutput(const QString& program, const QStringList& arguments, qint64 limit,
                        int timeoutMs)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    OutputCount result;
    if (!start(process, ErrorChannel::Apart)) {
        result.exitCode = kCannotStartExitCode;
        result.errors = process.errorString().toLocal8Bit();
        return result;
    }
    const int bound = resolvedTimeout(timeoutMs, BusyRunsAccess::innermost != nullptr);
    const QDeadlineTimer deadline(bound < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                            : QDeadlineTimer(bound));
    for (;;) {
        // Asked before the read, so that the read after the end takes the
        // last of the output, which the one check below counts with the rest.
        const bool ended = process.state() == QProcess::NotRunning;
        // Read in pieces and dropped: the output never gathers in memory.
        result.bytes += process.readAllStandardOutput().size();
        if (result.bytes > limit) {
            result.overLimit = true;
            if (ended) {
                result.exitCode = exitCodeOf(process);
            } else {
                killGroup(process);
                result.exitCode = kSignalExitBase + SIGKILL;
            }
            break;
        }
        if (ended) {
            result.exitCode = exitCodeOf(process);
            break;
        }
        if (deadline.hasExpired()) {
            killGroup(process);
            result.exitCode = kSignalExitBase + SIGKILL;
            break;
        }
        process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
    }
    result.errors = process.readAllStandardError();
    return result;
}

} // namespace Platform
