/*
 * Runs a shell command line to its end and hands back its output as lines, or shows the failure
 * and throws InstallerEnded, so that a caller of doshell goes on only with usable output.
 */
#include "installer/shellrunner.h"

#include "installer/notices.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace Module1 {

QStringList parse(const QString& text)
{
    // Text with neither character stays one line. Empty output splits into one empty string, which
    // the loop below drops, so the result is an empty list.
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

// The command reads nothing: its input is closed. It copies the user's
// installation, which takes as long as it takes: the run waits for its end.
ShellResult runShell(const QString& command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(u"/bin/sh"_s, {u"-c"_s, command});
    // 127 is also what a shell reports for a command it cannot find; doshell treats both as a
    // failure.
    if (!process.waitForStarted())
        return {127, process.errorString()};
    ShellResult result;
    // -1 turns off the default limit of 30 seconds.
    process.waitForFinished(-1);
    result.output = QString::fromLocal8Bit(process.readAll());
    // After a crash the exit code means nothing, so -1 stands in and doshell takes the failure
    // path.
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
