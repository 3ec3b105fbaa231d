#include "platform/process.h"

#include "platform/busywait.h"
#include "platform/shq.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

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
        waitUntil(what, [&] {
            late = !hasEnded(process) && timeoutMs >= 0 && clock.elapsed() > timeoutMs;
            return late || process.state() == QProcess::NotRunning;
        });
        return !late;
    };
}

ProcessResult run(QProcess& process, const FinishWait& waitForFinished,
                  ErrorChannel errorChannel = ErrorChannel::Merged)
{
    // The child reads /dev/null, so a program that asks for input stops at once,
    // and leads a process group of its own, so that a time-out can end whatever
    // it started in the background as well.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(errorChannel == ErrorChannel::Merged
                                      ? QProcess::MergedChannels
                                      : QProcess::SeparateChannels);
    process.setChildProcessModifier([] { ::setpgid(0, 0); });

    ProcessResult result;
    process.start();
    if (!process.waitForStarted(-1)) {
        result.exitCode = kCannotStartExitCode;
        result.output = process.errorString().toLocal8Bit();
        return result;
    }
    if (!waitForFinished(process)) {
        const qint64 group = process.processId();
        if (group > 0)
            ::kill(-static_cast<pid_t>(group), SIGKILL);
        process.waitForFinished(kKillGraceMs);
        result.timedOut = true;
        result.exitCode = kSignalExitBase + SIGKILL;
        readOutput(process, errorChannel, result);
        return result;
    }
    readOutput(process, errorChannel, result);
    if (process.exitStatus() == QProcess::CrashExit)
        result.exitCode = kSignalExitBase + process.exitCode(); // exitCode() holds the signal
    else
        result.exitCode = process.exitCode();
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

ProcessResult runProgramWaiting(const QString& what, const QString& program,
                                const QStringList& arguments, const QString& workDir)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    return run(process, [&what](QProcess& started) {
        waitUntil(what, [&started] { return hasEnded(started); });
        return true;
    });
}

} // namespace Platform
