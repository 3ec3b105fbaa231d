#include "platform/process.h"

#include "platform/busywait.h"
#include "platform/shq.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Platform {

// The innermost BusyRuns scope alive; nullptr for none.
class BusyRunsAccess {
public:
    static const BusyRuns* innermost;
    static const QString& what(const BusyRuns& scope) { return scope.m_what; }
};
const BusyRuns* BusyRunsAccess::innermost = nullptr;

BusyRuns::BusyRuns(const QString& what) : m_outer(BusyRunsAccess::innermost), m_what(what)
{
    BusyRunsAccess::innermost = this;
}

BusyRuns::~BusyRuns()
{
    BusyRunsAccess::innermost = m_outer;
}

namespace {

// Exit codes for runs that did not end by themselves, as a shell reports them.
constexpr int kCannotStartExitCode = 127;
constexpr int kSignalExitBase = 128;
constexpr int kKillGraceMs = 5000;

void readOutput(QProcess& process, ErrorChannel errorChannel, ProcessResult& result)
{
    result.output = process.readAllStandardOutput();
    if (errorChannel == ErrorChannel::Apart)
        result.errors = process.readAllStandardError();
}

// Waits for the end of a started process; false when it did not end in time.
using FinishWait = std::function<bool(QProcess&)>;

bool hasEnded(QProcess& process)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(0);
}

// Within a BusyRuns scope the wait runs the event loop; command names the run.
FinishWait withTimeout(int timeoutMs, const std::function<QString()>& command)
{
    const BusyRuns* busy = BusyRunsAccess::innermost;
    if (!busy || !QCoreApplication::instance()) {
        return [timeoutMs](QProcess& process) {
            return process.waitForFinished(timeoutMs < 0 ? -1 : timeoutMs);
        };
    }
    const QString what = BusyRunsAccess::what(*busy) + u'\n' + command();
    return [timeoutMs, what](QProcess& process) {
        QElapsedTimer clock;
        clock.start();
        bool late = false;
        waitUntil(
            what,
            [&] {
                late = !hasEnded(process) && timeoutMs >= 0 && clock.elapsed() > timeoutMs;
                return late || process.state() == QProcess::NotRunning;
            },
            &process);
        return !late;
    };
}

// Starts process reading /dev/null, so a program that asks for input stops at
// once, and leading a process group of its own, so that a time-out can end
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
    if (!waitForFinished(process)) {
        killGroup(process);
        result.timedOut = true;
        result.exitCode = kSignalExitBase + SIGKILL;
        readOutput(process, errorChannel, result);
        return result;
    }
    readOutput(process, errorChannel, result);
    result.exitCode = exitCodeOf(process);
    return result;
}

} // namespace

ProcessResult runShell(const QString& commandLine, int timeoutMs)
{
    QProcess process;
    process.setProgram(u"/bin/sh"_s);
    process.setArguments({u"-c"_s, commandLine});
    return run(process, withTimeout(timeoutMs, [&commandLine] { return commandLine; }));
}

ProcessResult runProgram(const QString& program, const QStringList& arguments,
                         const QString& workDir, int timeoutMs, ErrorChannel errorChannel,
                         const QStringList& environment)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    if (!environment.isEmpty()) {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment)
            variables.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        process.setProcessEnvironment(variables);
    }
    return run(process,
               withTimeout(timeoutMs, [&] { return shqJoin(QStringList{program} + arguments); }),
               errorChannel);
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
    const QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                : QDeadlineTimer(timeoutMs));
    for (;;) {
        // Read in pieces and dropped: the output never gathers in memory.
        result.bytes += process.readAllStandardOutput().size();
        if (result.bytes > limit) {
            killGroup(process);
            result.overLimit = true;
            result.exitCode = kSignalExitBase + SIGKILL;
            break;
        }
        if (process.state() == QProcess::NotRunning) {
            // What came between the last read and the end.
            result.bytes += process.readAllStandardOutput().size();
            result.overLimit = result.bytes > limit;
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

ProcessResult runProgramWaiting(const QString& what, const QString& program,
                                const QStringList& arguments, const QString& workDir)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    return run(process, [&what](QProcess& started) {
        waitUntil(
            what, [&started] { return hasEnded(started); }, &started);
        return true;
    });
}

} // namespace Platform
