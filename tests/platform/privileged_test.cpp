// The scripts of the privileged hand-overs. The hand-overs themselves need
// pkexec or a terminal window and are not run here.
#include "platform/privileged.h"
#include "platform/process.h"
#include "platform/shq.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <unistd.h>

TEST(PrivilegedScript, TabsBecomeLinesAndTildeBecomesTheHome)
{
    const QString home = "/home/ann";
    const struct {
        QString text;
        QString script;
    } cases[] = {
        {"a\tb\tc", "a\nb\nc\n"},
        {"cd ~/texmf && ls ~", "cd /home/ann/texmf && ls /home/ann\n"},
        {"~", "/home/ann\n"},
        {"x=~/a;(~/b)|~&~", "x=/home/ann/a;(/home/ann/b)|/home/ann&/home/ann\n"},
        // Not at a word start, or not followed by "/" or a word end.
        {"ls ~ann a~/b ~~ ~x", "ls ~ann a~/b ~~ ~x\n"},
        {"echo '~/x' \"~/y\"", "echo '~/x' \"~/y\"\n"},
        {"", "\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::privilegedScript(c.text, home), c.script) << c.text.toStdString();
}

TEST(PrivilegedScript, AHomeWithBlanksOrQuotesStaysOneWord)
{
    const QString home = "/home/J. O'Neil";
    const QString script = Platform::privilegedScript("printf '[%s]' ~/a", home);
    EXPECT_EQ(script, "printf '[%s]' " + shq(home) + "/a\n");
    EXPECT_EQ(QString::fromUtf8(Platform::runShell(script).output), "[" + home + "/a]");
}

TEST(PrivilegedScript, LinesRunInOrderPastAFailure)
{
    const QString script = Platform::privilegedScript("echo one\tfalse\techo three", "/home/ann");
    const auto result = Platform::runShell(script);
    EXPECT_EQ(result.output, "one\nthree\n");
    EXPECT_EQ(result.exitCode, 0); // the status of the last line, as sh gives it
}

namespace {

// The files of one terminal hand-over, the way the system implementation lays
// them out, with the wrapper run by /bin/sh instead of in a terminal.
struct TerminalRun {
    QTemporaryDir dir;
    QString script = dir.filePath("commands.sh");
    QString marker = dir.filePath("status");
    QString started = dir.filePath("started");
    QString wrapper = dir.filePath("terminal.sh");

    explicit TerminalRun(const QString& commands)
    {
        write(script, Platform::privilegedScript(commands, "/home/ann"));
        write(wrapper, Platform::terminalWrapper(script, marker, started));
    }
    static void write(const QString& path, const QString& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST(TerminalWrapper, ShowsTheCommandsThenWritesTheStatusAndAsksForReturn)
{
    TerminalRun run("echo visible\texit 5");
    // stdin is /dev/null, so the closing "read" returns at once.
    const auto result = Platform::runProgram("/bin/sh", {run.wrapper});
    const QString shown = QString::fromUtf8(result.output);
    EXPECT_TRUE(shown.contains("echo visible\nvisible\n")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("Press Return to close this window.\n")) << shown.toStdString();
    EXPECT_EQ(TerminalRun::read(run.marker), "5\n");
    EXPECT_GT(TerminalRun::read(run.started).trimmed().toLongLong(), 0);
}

TEST(TerminalWrapper, ClosingTheWindowStillWritesAFailureStatus)
{
    TerminalRun run("sleep 30\techo never");
    QProcess terminal;
    // Like a terminal window: the wrapper and its commands share one process group.
    terminal.setChildProcessModifier([] { ::setpgid(0, 0); });
    terminal.setStandardInputFile(QProcess::nullDevice());
    terminal.start("/bin/sh", {run.wrapper});
    ASSERT_TRUE(terminal.waitForStarted());
    for (int waited = 0; waited < 5000 && !QFile::exists(run.started); waited += 20)
        QThread::msleep(20);
    QThread::msleep(100); // let the commands start

    ::kill(-static_cast<pid_t>(terminal.processId()), SIGHUP); // the window closes
    EXPECT_TRUE(terminal.waitForFinished(5000));
    EXPECT_EQ(TerminalRun::read(run.marker), "129\n");
}

TEST(TerminalHandOver, WaitsForTheCommandsAndReturnsTheirStatus)
{
    // A stand-in for the terminal emulator on PATH that, like many real ones,
    // hands the command to another process and ends at once.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString fake = bin.filePath("x-terminal-emulator");
    TerminalRun::write(fake, "#!/bin/sh\n"
                             "[ \"$1\" = -e ] || exit 2\n"
                             "shift\n"
                             "\"$@\" </dev/null >/dev/null 2>&1 &\n");
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + oldPath);

    const QString out = bin.filePath("out");
    const int status =
        Privileged::instance().terminal("sleep 0.3\techo done > " + shq(out) + "\texit 6");
    qputenv("PATH", oldPath);

    EXPECT_EQ(status, 6);
    EXPECT_EQ(TerminalRun::read(out), "done\n");
}
