#include "installer/shellrunner.h"

#include "installer/notices.h"

#include <QProcess>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Module1 {

QStringList parse(const QString& text)
{
    QString separator = lf;
    if (text.contains(cr))
        separator = text.contains(lf) ? crlf : cr;
    QStringList lines = text.split(separator);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

namespace {

struct ShellResult {
    int exitCode = 0;
    QString output;
};

// The command runs in a process group of its own, so that a time-out stops
// whatever it started too. It reads nothing: its input is closed.
ShellResult runShell(const QString& command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(u"/bin/sh"_s, {u"-c"_s, command});
    if (!process.waitForStarted())
        return {127, process.errorString()};
    ShellResult result;
    if (!process.waitForFinished(kShellTimeoutMs)) {
        ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
        process.waitForFinished();
        result.output = QString::fromLocal8Bit(process.readAll()) +
                        u"Stopped after %1 seconds."_s.arg(kShellTimeoutMs / 1000);
        result.exitCode = 124;
        return result;
    }
    result.output = QString::fromLocal8Bit(process.readAll());
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

} // namespace

QStringList doshell(const QString& command, Notices& notices)
{
    const ShellResult result = runShell(command);
    if (result.exitCode == 0 || result.exitCode == 255)
        return parse(result.output);
    notices.show(u"While running command "_s + command + u", error code: "_s +
                 QString::number(result.exitCode) + lf + result.output);
    throw InstallerEnded{};
}

} // namespace Module1
