// The scripts of the privileged hand-overs, and the terminal hand-over with a
// stand-in for the terminal window (pkexec is not run here).
#include "platform/busywindow.h"
#include "platform/privileged.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tests/kit/busystop.h"
#include "tests/kit/faketerminal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <optional>
#include <unistd.h>

TEST(PrivilegedScript, EveryLineEndsWithALineFeed)
{
    EXPECT_EQ(Platform::privilegedScript("a\tcd ~", "/home/ann"), "a\ncd '/home/ann'\n");
    EXPECT_EQ(Platform::privilegedScript("", "/home/ann"), "\n");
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
        write(script, Platform::handOverScript(commands, "/home/ann", marker, true));
        write(wrapper, Platform::terminalWrapper(script, marker, started));
    }
    static void write(const QString& path, const QString& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    // Starts the wrapper as a terminal window would: the wrapper and its
    // commands share one process group, and hang-up has its default action
    // whatever this process ignores.
    void startAsInATerminal(QProcess& terminal) const
    {
        terminal.setChildProcessModifier([] {
            ::setpgid(0, 0);
            std::signal(SIGHUP, SIG_DFL);
        });
        terminal.setStandardInputFile(QProcess::nullDevice());
        terminal.start("/bin/sh", {wrapper});
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

namespace {

// A command that writes its process id to pidFile, then runs for minutes
// unless it is ended.
QString longCommand(const QString& pidFile)
{
    return "sh -c " + shq("echo $$ > " + shq(pidFile) + "; exec sleep 300");
}

// Whether the process is gone (or has ended, waiting to be reaped), looking
// for up to ten seconds.
bool endsWithin10s(qint64 pid)
{
    const QDeadlineTimer deadline(10000);
    for (;;) {
        QFile stat(QString("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        if (line.mid(line.lastIndexOf(')') + 2, 1) == "Z")
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

// Whether every process whose command line names a file of this test run's
// temporary folder with the given name has ended, looking for up to ten
// seconds (a wrapper's watcher left looping would be one).
bool noneLeftWithin10s(const QString& fileName)
{
    const QByteArray folder = QDir::tempPath().toLocal8Bit() + "/";
    const QDeadlineTimer deadline(10000);
    for (;;) {
        bool left = false;
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile file("/proc/" + entry + "/cmdline");
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray command = file.readAll();
            left = left || (command.contains(folder) &&
                            command.contains("/" + fileName.toLocal8Bit() + '\0'));
        }
        if (!left)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

} // namespace

// A terminal of the xterm family opens at a set place and size that lie wholly
// on the screen's space for windows (a large font's 10 by 20 pixels a
// character assumed); any other terminal, or no known screen, gets "-e" alone.
TEST(TerminalArguments, OnlyTheXtermFamilyIsPlacedAndItFitsTheScreen)
{
    const QStringList command{"-e", "/bin/sh", "/tmp/w.sh"};
    const QRect desktop(0, 0, 1920, 1080);
    const struct {
        const char* program;
        QRect area;
        QString geometry; // "" for none
    } cases[] = {
        {"xterm", desktop, "80x24+40+40"},
        {"lxterm", desktop, "80x24+40+40"}, // Debian's x-terminal-emulator with xterm alone
        {"uxterm", desktop, "80x24+40+40"},
        {"koi8rxterm", desktop, "80x24+40+40"},
        // A panel on the left and at the top, and a second screen's offset.
        {"xterm", QRect(1970, 32, 1870, 1048), "80x24+2010+72"},
        // A small screen: fewer rows and columns, still inside.
        {"xterm", QRect(0, 0, 640, 400), "56x16+40+40"},
        {"xterm", QRect(), ""},
        {"gnome-terminal.wrapper", desktop, ""},
        {"konsole", desktop, ""},
        {"x-terminal-emulator", desktop, ""}, // a link that could not be followed
        {"xterm-like", desktop, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const QStringList arguments = Platform::terminalArguments(c.program, "/tmp/w.sh", c.area);
        if (c.geometry.isEmpty()) {
            EXPECT_EQ(arguments, command);
            continue;
        }
        EXPECT_EQ(arguments, QStringList({"-geometry", c.geometry}) + command);
        // The window's far corner at 10 by 20 pixels a character.
        const int columns = c.geometry.section('x', 0, 0).toInt();
        const int rows = c.geometry.section('x', 1).section('+', 0, 0).toInt();
        const int left = c.geometry.section('+', 1, 1).toInt();
        const int top = c.geometry.section('+', 2, 2).toInt();
        EXPECT_TRUE(c.area.contains(QRect(left, top, columns * 10, rows * 20)));
    }
}

// A window whose commands succeeded has nothing to show: it closes without
// waiting for Return.
TEST(TerminalWrapper, ASuccessEndsWithoutAskingForReturn)
{
    TerminalRun run("echo visible");
    const auto result = Platform::runProgram("/bin/sh", {run.wrapper});
    const QString shown = QString::fromUtf8(result.output);
    EXPECT_TRUE(shown.endsWith("echo visible\nvisible\n")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("Press Return")) << shown.toStdString();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(TerminalRun::read(run.marker), "0\n");
}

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

// sudo's own refusal (a wrong password, a user who may not use it) is told
// apart from a failure of the commands: the check runs first, and when it
// fails no command runs and the refusal is marked. Only a command text that
// asks for rights is checked.
TEST(TerminalWrapper, ARefusedRightsCheckRunsNoCommand)
{
    const struct {
        const char* check;
        bool refused;
        QByteArray out;
        QByteArray status;
    } cases[] = {
        {"false", true, "", "126\n"},
        {"true", false, "ran\n", "0\n"},
        {"", false, "ran\n", "0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.check);
        QTemporaryDir work;
        const QString out = work.filePath("out");
        TerminalRun run("echo ran > " + shq(out));
        TerminalRun::write(run.wrapper,
                           Platform::terminalWrapper(run.script, run.marker, run.started, c.check));
        const auto result = Platform::runProgram("/bin/sh", {run.wrapper});
        EXPECT_EQ(TerminalRun::read(out), c.out);
        EXPECT_EQ(TerminalRun::read(run.marker), c.status);
        EXPECT_EQ(QFile::exists(Platform::refusedMarker(run.marker)), c.refused);
        EXPECT_EQ(QString::fromUtf8(result.output).contains("Administrator rights were refused"),
                  c.refused);
    }
    EXPECT_EQ(Platform::rightsCheck("cd /x && /usr/bin/sudo /usr/bin/unzip a.zip"),
              "/usr/bin/sudo -v");
    EXPECT_EQ(Platform::rightsCheck("/usr/bin/updmap-user --enable Map=a.map"), "");
}

TEST(TerminalWrapper, ClosingTheWindowStillWritesAFailureStatus)
{
    QTemporaryDir work;
    const QString ready = work.filePath("ready");
    TerminalRun run("echo > " + shq(ready) + "\tsleep 30\techo never");
    QProcess terminal;
    run.startAsInATerminal(terminal);
    ASSERT_TRUE(terminal.waitForStarted());
    const pid_t group = static_cast<pid_t>(terminal.processId());
    // The commands have started once the first line has run.
    for (int waited = 0; waited < 10000 && !QFile::exists(ready); waited += 20)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(ready));

    ::kill(-group, SIGHUP); // the window closes
    EXPECT_TRUE(terminal.waitForFinished(10000));
    ::kill(-group, SIGKILL); // whatever is left of the group
    EXPECT_EQ(TerminalRun::read(run.marker), "129\n");
}

// The window closed while sudo asks for the password stops the hand-over
// before any command ran: a stop that names no command.
TEST(TerminalWrapper, ClosedBeforeTheCommandsIsAStopThatRanNone)
{
    QTemporaryDir work;
    const QString out = work.filePath("out");
    TerminalRun run("echo ran > " + shq(out));
    TerminalRun::write(run.wrapper,
                       Platform::terminalWrapper(run.script, run.marker, run.started, "sleep 30"));
    QProcess terminal;
    run.startAsInATerminal(terminal);
    ASSERT_TRUE(terminal.waitForStarted());
    const pid_t group = static_cast<pid_t>(terminal.processId());
    for (int waited = 0; waited < 10000 && TerminalRun::read(run.started).isEmpty(); waited += 20)
        QThread::msleep(20);
    QThread::msleep(200);

    ::kill(-group, SIGHUP); // the window closes
    EXPECT_TRUE(terminal.waitForFinished(10000));
    ::kill(-group, SIGKILL); // whatever is left of the group
    EXPECT_EQ(TerminalRun::read(run.marker), "129\n");
    EXPECT_FALSE(QFile::exists(out));
    const auto report = Platform::readStopReport(Platform::stopReportFile(run.marker));
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->during, "");
}

// The script of the authenticated hand-over lies in a folder of the user's
// own (0700) and is the user's alone; the wrapper records the commands' own
// status. As root the system implementation runs it directly, so this runs
// for real only as root (as CI does); as another user it would start pkexec.
TEST(RunHandOver, RunsAPrivateScriptAndReturnsTheCommandsStatus)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "would ask pkexec for authentication";
    QTemporaryDir work;
    const QString modes = work.filePath("modes");
    const HandOverResult result = Privileged::instance().run(
        "stat -c %a \"$(dirname \"$0\")\" > " + shq(modes) +
        "\tls -l \"$(dirname \"$0\")\"/commands.sh | cut -c1-10 >> " + shq(modes) + "\texit 127");
    EXPECT_EQ(result.outcome, HandOver::Ran); // a status of 127 from the commands is theirs
    EXPECT_EQ(result.status, 127);
    EXPECT_EQ(TerminalRun::read(modes), "700\n-rwx------\n");
}

TEST(RunHandOver, TheStatusWrapperRecordsTheStatus)
{
    QTemporaryDir work;
    const QString script = work.filePath("commands.sh");
    const QString marker = work.filePath("status");
    TerminalRun::write(script, "exit 4\n");
    TerminalRun::write(work.filePath("run.sh"), Platform::statusWrapper(script, marker));
    const auto result = Platform::runProgram("/bin/sh", {work.filePath("run.sh")});
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_EQ(TerminalRun::read(marker), "4\n");
    EXPECT_TRUE(noneLeftWithin10s("run.sh")) << "the watcher runs on";
}

// sudo and pkexec pass the user's umask on: under 077 updmap-sys and
// mktexlsr would make files in a system tree that no other user can read.
// Both wrappers run their commands under 022, whatever they were given.
TEST(RunHandOver, BothWrappersMakeFilesReadableByAllUnderARestrictiveUmask)
{
    QTemporaryDir work;
    const QString script = work.filePath("commands.sh");
    TerminalRun::write(
        script, Platform::privilegedScript(
                    "mkdir made && touch made/file && stat -c %a made made/file", "/home/ann"));
    const QString marker = work.filePath("status");
    TerminalRun::write(work.filePath("run.sh"), Platform::statusWrapper(script, marker));
    TerminalRun::write(work.filePath("terminal.sh"),
                       Platform::terminalWrapper(script, marker + "2", work.filePath("started")));
    for (const char* wrapper : {"run.sh", "terminal.sh"}) {
        SCOPED_TRACE(wrapper);
        QDir(work.filePath("made")).removeRecursively();
        const auto result =
            Platform::runShell(QString("umask 077 && cd %1 && /bin/sh %2")
                                   .arg(shq(work.path()), shq(work.filePath(wrapper))));
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.output.contains("755\n644\n")) << result.output.toStdString();
    }
}

TEST(TerminalHandOver, WaitsForTheCommandsAndReturnsTheirStatus)
{
    FakeTerminal terminal;
    const QString out = terminal.bin.filePath("out");
    const HandOverResult result =
        Privileged::instance().terminal("sleep 0.3\techo done > " + shq(out) + "\texit 6");

    EXPECT_EQ(result.outcome, HandOver::Ran);
    EXPECT_EQ(result.status, 6);
    EXPECT_EQ(TerminalRun::read(out), "done\n");
}

// While the commands run, the program goes on handling events: a timer set
// before the hand-over fires during it (the commands wait for the file it
// makes, so they succeed only if it did), the busy window names the commands,
// and a click on another window is held back.
TEST(TerminalHandOver, TheEventLoopRunsWhileTheHandOverIsPending)
{
    FakeTerminal terminal;
    const QString flag = terminal.bin.filePath("flag");
    const QString waitForFlag =
        "i=0; while [ ! -e " + shq(flag) + " ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done";
    const QString commands = waitForFlag + "\ttest -e " + shq(flag);

    QPushButton other("Other window");
    int clicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&clicks] { ++clicks; });
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    bool fired = false;
    QString shownText;
    QTimer::singleShot(0, [&] {
        fired = true;
        if (QWidget* modal = QApplication::activeModalWidget())
            shownText = static_cast<Platform::BusyWindow*>(modal)->text();
        // Through the window system, as a user's click comes.
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
        QFile file(flag);
        file.open(QIODevice::WriteOnly);
    });
    const HandOverResult result = Privileged::instance().terminal(commands);

    EXPECT_TRUE(fired);
    EXPECT_EQ(result.outcome, HandOver::Ran);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(shownText, "Waiting for the commands in the terminal window:\n" + waitForFlag +
                             "\ntest -e " + shq(flag));
    EXPECT_EQ(clicks, 0);
    QCoreApplication::processEvents(); // the busy window goes once the event loop runs
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
    EXPECT_EQ(clicks, 1); // and the window answers again
}

// The user closes the terminal window while the commands run, or leaves it
// open long after: the hand-over returns when the commands end; a window
// closed while they ran stopped them, which is told as such, with the command
// it broke off. Only a failure keeps the window open.
TEST(TerminalHandOver, AWindowClosedEarlyOrLate)
{
    const struct {
        const char* name;
        FakeTerminal::Closing closing;
        const char* commands; // "OUT" stands for a file of the test
        HandOver outcome;
        int status;
        QByteArray out;
        bool openAfterwards;
    } cases[] = {
        {"early", FakeTerminal::Closing::Early, "sleep 30\techo done > OUT", HandOver::Stopped, 129,
         "", false},
        {"late", FakeTerminal::Closing::Late, "echo done > OUT\texit 4", HandOver::Ran, 4, "done\n",
         true},
        // Nobody needs to close a window whose commands succeeded.
        {"late, succeeded", FakeTerminal::Closing::Late, "echo done > OUT", HandOver::Ran, 0,
         "done\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTerminal terminal(c.closing);
        const QString out = terminal.bin.filePath("out");
        const HandOverResult result =
            Privileged::instance().terminal(QString(c.commands).replace("OUT", shq(out)));
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.closedTerminal, c.outcome == HandOver::Stopped);
        EXPECT_EQ(result.stop.during, c.outcome == HandOver::Stopped ? "sleep 30" : "");
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(TerminalRun::read(out), c.out);
        // Left open, the window waits for Return, and the program went on.
        // A closed window writes its status just before it ends: give it a
        // moment to go.
        QDeadlineTimer ending(5000);
        while (!c.openAfterwards && terminal.windowOpen() && !ending.hasExpired())
            QThread::msleep(10);
        EXPECT_EQ(terminal.windowOpen(), c.openAfterwards);
    }
}

// Closing the terminal window hangs up the wrapper alone (the kernel tells
// the session's leader); it ends the commands at once instead of after they
// finished, and still leaves a failure status.
TEST(TerminalWrapper, AHangUpEndsTheCommandsAtOnce)
{
    QTemporaryDir work;
    const QString pidFile = work.filePath("pid");
    TerminalRun run(longCommand(pidFile) + "\techo never");
    QProcess terminal;
    run.startAsInATerminal(terminal);
    ASSERT_TRUE(terminal.waitForStarted());
    const pid_t group = static_cast<pid_t>(terminal.processId());
    for (int waited = 0; waited < 10000 && TerminalRun::read(pidFile).isEmpty(); waited += 20)
        QThread::msleep(20);
    const qint64 command = TerminalRun::read(pidFile).trimmed().toLongLong();
    ASSERT_GT(command, 0);

    ::kill(group, SIGHUP); // to the wrapper alone
    EXPECT_TRUE(terminal.waitForFinished(10000));
    EXPECT_TRUE(endsWithin10s(command)) << "the commands ran on";
    EXPECT_EQ(TerminalRun::read(run.marker), "129\n");
    ::kill(-group, SIGKILL); // whatever is left
}

// The wrapper of the authenticated hand-over runs as root, out of the
// program's reach: the user's stop comes as a marker file, and the wrapper
// ends its commands when it appears.
TEST(RunHandOver, TheStatusWrapperEndsItsCommandsWhenTheStopMarkerAppears)
{
    QTemporaryDir work;
    const QString script = work.filePath("commands.sh");
    const QString marker = work.filePath("status");
    const QString pidFile = work.filePath("pid");
    TerminalRun::write(script, Platform::handOverScript(longCommand(pidFile) + "\techo never > " +
                                                            shq(work.filePath("never")),
                                                        "/home/ann", marker, false));
    TerminalRun::write(work.filePath("run.sh"), Platform::statusWrapper(script, marker));
    QProcess wrapper;
    wrapper.setChildProcessModifier([] { ::setpgid(0, 0); });
    wrapper.setStandardInputFile(QProcess::nullDevice());
    wrapper.start("/bin/sh", {work.filePath("run.sh")});
    ASSERT_TRUE(wrapper.waitForStarted());
    const pid_t group = static_cast<pid_t>(wrapper.processId());
    for (int waited = 0; waited < 10000 && TerminalRun::read(pidFile).isEmpty(); waited += 20)
        QThread::msleep(20);
    const qint64 command = TerminalRun::read(pidFile).trimmed().toLongLong();
    ASSERT_GT(command, 0);

    TerminalRun::write(Platform::stopMarker(marker), "");
    EXPECT_TRUE(wrapper.waitForFinished(10000));
    EXPECT_TRUE(endsWithin10s(command)) << "the commands ran on";
    EXPECT_FALSE(QFile::exists(work.filePath("never")));
    EXPECT_TRUE(noneLeftWithin10s("run.sh")) << "the watcher runs on";
    ::kill(-group, SIGKILL); // whatever is left
}

// "Stop" in the busy window ends the terminal's job as closing the window
// would: the commands' processes are gone when the hand-over returns, which
// tells the stop apart from a failure.
TEST(TerminalHandOver, StopEndsTheCommandsInTheTerminal)
{
    for (const auto closing : {FakeTerminal::Closing::AfterReturn, FakeTerminal::Closing::Late}) {
        FakeTerminal terminal(closing);
        const QString pidFile = terminal.bin.filePath("pid");
        StopPresser presser([&pidFile] { return QFile::exists(pidFile); });
        const HandOverResult result =
            Privileged::instance().terminal(longCommand(pidFile) + "\techo never");
        EXPECT_EQ(result.outcome, HandOver::Stopped);
        EXPECT_TRUE(presser.pressedDuring().startsWith(
            "Waiting for the commands in the terminal window:\nsh -c"));
        EXPECT_EQ(result.stillRunning, QStringList());
        const qint64 command = TerminalRun::read(pidFile).trimmed().toLongLong();
        ASSERT_GT(command, 0);
        EXPECT_TRUE(endsWithin10s(command)) << "the commands ran on";
        EXPECT_FALSE(terminal.windowOpen());
    }
}

// The authenticated hand-over offers "Stop" as well; run for real as root
// only (as CI does), as another user it would start pkexec.
TEST(RunHandOver, StopEndsTheCommands)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "would ask pkexec for authentication";
    QTemporaryDir work;
    const QString pidFile = work.filePath("pid");
    StopPresser presser([&pidFile] { return QFile::exists(pidFile); });
    const HandOverResult result = Privileged::instance().run(
        longCommand(pidFile) + "\techo never > " + shq(work.filePath("never")));
    EXPECT_EQ(result.outcome, HandOver::Stopped);
    EXPECT_TRUE(presser.pressedDuring().startsWith("Running with administrator rights:\nsh -c"));
    EXPECT_EQ(result.stillRunning, QStringList());
    const qint64 command = TerminalRun::read(pidFile).trimmed().toLongLong();
    ASSERT_GT(command, 0);
    EXPECT_TRUE(endsWithin10s(command)) << "the commands ran on";
    EXPECT_FALSE(QFile::exists(work.filePath("never")));
    EXPECT_TRUE(noneLeftWithin10s("run.sh")) << "the wrapper's watcher runs on";
}

// What still runs after a stop is named, not hidden: a process that ignores
// the hang-up is killed, and one of another user's could not be.
TEST(EndProcesses, EndsWhatItMayAndNamesTheRest)
{
    QProcess stubborn;
    stubborn.start("/bin/sh", {"-c", "trap '' HUP; exec sleep 300"});
    ASSERT_TRUE(stubborn.waitForStarted());
    EXPECT_EQ(Platform::endProcesses({stubborn.processId()}, 5000), QStringList());
    EXPECT_TRUE(stubborn.waitForFinished(10000));
    // This test's own process is found below its parent.
    EXPECT_TRUE(Platform::descendantProcesses(::getppid()).contains(::getpid()));
    // Another user's process (root's init) cannot be ended by this one.
    if (::geteuid() != 0)
        EXPECT_EQ(Platform::endProcesses({1}, 50).value(0).section(' ', 0, 0), "1");
}

// As root the terminal runs the commands without sudo, which a system may
// not have; another user's commands go through sudo's rights check, and
// without sudo none can run.
TEST(TerminalPlan, RootNeedsNoSudoAndAMissingSudoIsTold)
{
    const QString text = "cd /x && /usr/bin/sudo /usr/bin/unzip a.zip\t/usr/bin/sudo -H mktexlsr";
    const QString plain = "cd /x && /usr/bin/unzip a.zip\tmktexlsr";
    const struct {
        const char* name;
        QString text;
        bool root;
        bool sudo;
        QString handed;
        QString check;
        bool missing;
    } cases[] = {
        {"root", text, true, true, plain, "", false},
        {"root without sudo", text, true, false, plain, "", false},
        {"user", text, false, true, text, "/usr/bin/sudo -v", false},
        {"user without sudo", text, false, false, text, "/usr/bin/sudo -v", true},
        {"personal commands without sudo", "updmap-user", false, false, "updmap-user", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Platform::TerminalPlan plan = Platform::terminalPlan(c.text, c.root, c.sudo);
        EXPECT_EQ(plan.commandText, c.handed);
        EXPECT_EQ(plan.rightsCheck, c.check);
        EXPECT_EQ(plan.sudoMissing, c.missing);
    }
}

// Root hands commands that name sudo to the terminal without it: they run
// there, though the system may have no sudo (the stand-in terminal refuses
// any text naming sudo).
TEST(TerminalHandOver, RootRunsTheCommandsWithoutSudo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the commands would go through sudo";
    FakeTerminal terminal;
    const QString out = terminal.bin.filePath("out");
    const HandOverResult result =
        Privileged::instance().terminal("/usr/bin/sudo sh -c " + shq("echo ran > " + shq(out)));
    EXPECT_EQ(result.outcome, HandOver::Ran);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(TerminalRun::read(out), "ran\n");
}

// A Stop, or the terminal window closed, while a command rewrites what TeX
// reads lets it run to its end: the map (or ls-R) it writes in pieces is
// whole afterwards, no later command of the chain runs, the busy window says
// it stops after that step, and the outcome names the command and says it ran
// to its end. For each way a privileged chain runs.
TEST(HandOverStop, ACommandThatRewritesWhatTeXReadsRunsToItsEnd)
{
    enum class Way { AsRoot, TerminalStop, TerminalClosed };
    const struct {
        const char* name;
        Way way;
    } ways[] = {
        {"with administrator rights", Way::AsRoot},
        {"Stop in the terminal", Way::TerminalStop},
        {"the terminal closed", Way::TerminalClosed},
    };
    for (const char* program : {"updmap-sys", "mktexlsr"}) {
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(program) + ", " + w.name);
            if (w.way == Way::AsRoot && ::geteuid() != 0)
                continue; // would ask pkexec for authentication
            FakeTerminal terminal(FakeTerminal::Closing::Late);
            QTemporaryDir work;
            const QString standIn = work.filePath(program);
            const QString started = work.filePath("started");
            const QString map = work.filePath("pdftex.map");
            TerminalRun::write(standIn, "#!/bin/sh\n"
                                        ": > " +
                                            shq(started).toUtf8() +
                                            "\n"
                                            ": > \"$1\"\n"
                                            "for piece in 1 2 3 4 5 6 7 8; do\n"
                                            "    echo \"line $piece\" >> \"$1\"; sleep 0.15\n"
                                            "done\n");
            QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            const QString text =
                shq(standIn) + " " + shq(map) + " && echo after > " + shq(work.filePath("after"));

            QString stopping;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget());
                if (busy && busy->text().startsWith("Stopping"))
                    stopping = busy->text();
                if (w.way == Way::TerminalClosed && QFile::exists(started) && terminal.windowOpen())
                    terminal.closeWindow();
            });
            watch.start(20);
            std::optional<StopPresser> presser;
            if (w.way != Way::TerminalClosed)
                presser.emplace([&started] { return QFile::exists(started); });
            const HandOverResult result = w.way == Way::AsRoot
                                              ? Privileged::instance().run(text)
                                              : Privileged::instance().terminal(text);

            EXPECT_EQ(TerminalRun::read(map), "line 1\nline 2\nline 3\nline 4\nline 5\nline "
                                              "6\nline 7\nline 8\n");
            EXPECT_FALSE(QFile::exists(work.filePath("after"))) << "the chain went on";
            EXPECT_EQ(result.outcome, HandOver::Stopped);
            EXPECT_EQ(result.closedTerminal, w.way == Way::TerminalClosed);
            EXPECT_TRUE(result.stop.ranToEnd);
            EXPECT_FALSE(result.stop.committed);
            EXPECT_EQ(result.stop.during, shq(standIn) + " " + shq(map));
            EXPECT_EQ(result.stillRunning, QStringList());
            if (w.way != Way::TerminalClosed)
                EXPECT_TRUE(stopping.startsWith("Stopping after this step, which rewrites files "
                                                "that TeX reads and runs to its end:\n" +
                                                shq(standIn)))
                    << stopping.toStdString();
        }
    }
}

// After a Stop in the terminal, a command that ignores the hang-up is ended
// all the same, and the outcome names it.
TEST(HandOverStop, ACommandThatIgnoresTheHangUpIsEndedAndNamed)
{
    FakeTerminal terminal;
    const QString pidFile = terminal.bin.filePath("pid");
    const QString stubborn =
        "sh -c " + shq("trap '' HUP TERM; echo $$ > " + shq(pidFile) + "; sleep 300 & wait");
    StopPresser presser([&pidFile] { return QFile::exists(pidFile); });
    const HandOverResult result = Privileged::instance().terminal(stubborn + "\techo never");
    EXPECT_EQ(result.outcome, HandOver::Stopped);
    EXPECT_EQ(result.stop.during, stubborn);
    EXPECT_FALSE(result.stop.ranToEnd);
    EXPECT_EQ(result.stillRunning, QStringList());
    const qint64 command = TerminalRun::read(pidFile).trimmed().toLongLong();
    ASSERT_GT(command, 0);
    EXPECT_TRUE(endsWithin10s(command)) << "the command ran on";
}
