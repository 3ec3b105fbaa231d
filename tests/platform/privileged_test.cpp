// The scripts of the privileged hand-overs, and the terminal hand-over with a
// stand-in for the terminal window (pkexec is not run here).
#include "platform/busywindow.h"
#include "platform/privileged.h"
#include "platform/process.h"
#include "platform/processtree.h"
#include "platform/shq.h"
#include "tests/kit/busyscreen.h"
#include "tests/kit/busystop.h"
#include "tests/kit/eventwait.h"
#include "tests/kit/faketerminal.h"
#include "tests/kit/processend.h"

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

using Platform::Chain;
using Platform::Step;
using Platform::StepJoin;
using Platform::StopRule;

namespace {

// The text of the busy window shown now; "" for none.
QString busyTextNow()
{
    auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget());
    return busy ? busy->text() : QString();
}

// Steps that may be cut, each run whatever the step before it gave.
Chain cutSteps(const QStringList& texts)
{
    Chain chain;
    for (const QString& text : texts)
        chain << Step{text};
    return chain;
}

// A step that runs only after the step before it succeeded.
Step afterOk(const QString& text, StopRule rule = StopRule::Cut)
{
    return {text, rule, StepJoin::OnlyAfterOk};
}

} // namespace

// A hand-over's chain has "~" expanded in every step and take-back, and
// keeps each step's rule and join; its steps run in turn past a failure.
TEST(PrivilegedChain, TheHomeIsExpandedInEveryStep)
{
    const Chain chain{{"a"},
                      {"cd ~", StopRule::RunsToEnd, StepJoin::OnlyAfterOk, "rm -rf ~/x"},
                      {"ls '~'", StopRule::Commits}};
    EXPECT_EQ(Platform::privilegedChain(chain, "/home/ann"),
              (Chain{{"a"},
                     {"cd '/home/ann'", StopRule::RunsToEnd, StepJoin::OnlyAfterOk,
                      "rm -rf '/home/ann'/x"},
                     {"ls '~'", StopRule::Commits}}));
    const auto result = Platform::runShell(
        Platform::privilegedChain(cutSteps({"echo one", "false", "echo three"}), "/home/ann"));
    EXPECT_EQ(result.output, "one\nthree\n");
    EXPECT_EQ(result.exitCode, 0); // the status of the last step, as sh gives it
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

    explicit TerminalRun(const Chain& commands)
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

// Whether every process of the group has ended, looking for up to ten
// seconds.
bool groupEndsWithin10s(qint64 group)
{
    const QDeadlineTimer deadline(10000);
    for (;;) {
        bool left = false;
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile file("/proc/" + entry + "/stat");
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // After the command's name: state, parent, process group.
            const QList<QByteArray> fields = file.readAll().split(')').last().split(' ');
            left =
                left || (fields.value(3).toLongLong() == group && !processGone(entry.toLongLong()));
        }
        if (!left)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

// The text that begins a step of a test's chain: it notes the shell that
// runs the chain script (a step runs in a subshell of it: its "$$") and that
// shell's parent, the wrapper that started it, in the file ids.
QString notingShells(const QString& ids)
{
    return "echo $$ $PPID > " + shq(ids) + "; ";
}

// The shells that notingShells noted; 0 for each while none were.
struct ChainShells {
    pid_t script = 0;
    pid_t wrapper = 0;
};
ChainShells chainShells(const QString& ids)
{
    QFile file(ids);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> words = file.readAll().trimmed().split(' ');
    if (words.size() != 2)
        return {};
    return {static_cast<pid_t>(words[0].toInt()), static_cast<pid_t>(words[1].toInt())};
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
    TerminalRun run(Chain::cut("echo visible"));
    const auto result = Platform::runProgram("/bin/sh", {run.wrapper});
    const QString shown = QString::fromUtf8(result.output);
    EXPECT_TRUE(shown.endsWith("echo visible\nvisible\n")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("Press Return")) << shown.toStdString();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(TerminalRun::read(run.marker), "0\n");
}

TEST(TerminalWrapper, ShowsTheCommandsThenWritesTheStatusAndAsksForReturn)
{
    TerminalRun run(cutSteps({"echo visible", "exit 5"}));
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
        TerminalRun run(Chain::cut("echo ran > " + shq(out)));
        TerminalRun::write(run.wrapper,
                           Platform::terminalWrapper(run.script, run.marker, run.started, c.check));
        const auto result = Platform::runProgram("/bin/sh", {run.wrapper});
        EXPECT_EQ(TerminalRun::read(out), c.out);
        EXPECT_EQ(TerminalRun::read(run.marker), c.status);
        EXPECT_EQ(QFile::exists(Platform::refusedMarker(run.marker)), c.refused);
        EXPECT_EQ(QString::fromUtf8(result.output).contains("Administrator rights were refused"),
                  c.refused);
    }
    EXPECT_EQ(Platform::rightsCheck(
                  cutSteps({"cd /x", "/usr/bin/unzip a.zip && /usr/bin/sudo /usr/bin/mktexlsr"})),
              "/usr/bin/sudo -v");
    EXPECT_EQ(Platform::rightsCheck(Chain::toEnd("/usr/bin/updmap-user --enable Map=a.map")), "");
}

TEST(TerminalWrapper, ClosingTheWindowStillWritesAFailureStatus)
{
    QTemporaryDir work;
    const QString ready = work.filePath("ready");
    TerminalRun run(cutSteps({"echo > " + shq(ready) + "; sleep 30", "echo never"}));
    QProcess terminal;
    run.startAsInATerminal(terminal);
    ASSERT_TRUE(terminal.waitForStarted());
    const pid_t group = static_cast<pid_t>(terminal.processId());
    // The commands have started once the first step has made its file.
    ASSERT_TRUE(waitForEvent([&ready] { return QFile::exists(ready); }, "the first step to start"));

    ::kill(-group, SIGHUP); // the window closes
    EXPECT_TRUE(terminal.waitForFinished(10000));
    ::kill(-group, SIGKILL); // whatever is left of the group
    EXPECT_EQ(TerminalRun::read(run.marker), "129\n");
}

// The window closed, or the program's Stop, while sudo asks for the password
// stops the hand-over at once, before any command ran: a stop that names no
// command. The Stop reaches the wrapper alone (as the program sends it), which
// must not wait for the password before it ends the check and itself.
TEST(TerminalWrapper, ClosedOrStoppedBeforeTheCommandsIsAStopThatRanNone)
{
    const struct {
        const char* name;
        bool wholeWindow; // the window closes: the hang-up reaches every process
    } cases[] = {{"the window closes", true}, {"the program's Stop", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        const QString out = work.filePath("out");
        TerminalRun run(Chain::cut("echo ran > " + shq(out)));
        // A rights check that asks and asks, as sudo waiting for the password.
        const QString asking = work.filePath("asking");
        TerminalRun::write(run.wrapper,
                           Platform::terminalWrapper(
                               run.script, run.marker, run.started,
                               "sh -c " + shq("echo $$ > " + shq(asking) + "; exec sleep 300")));
        QProcess terminal;
        run.startAsInATerminal(terminal);
        ASSERT_TRUE(terminal.waitForStarted());
        const pid_t group = static_cast<pid_t>(terminal.processId());
        ASSERT_TRUE(waitForEvent([&] { return !TerminalRun::read(asking).trimmed().isEmpty(); },
                                 "the rights check to ask"));
        const pid_t check = static_cast<pid_t>(TerminalRun::read(asking).trimmed().toLongLong());

        ::kill(c.wholeWindow ? -group : group, SIGHUP);
        EXPECT_TRUE(terminal.waitForFinished(10000));
        EXPECT_TRUE(
            waitForEvent([check] { return !Platform::processAlive(check); }, "the check to end"));
        ::kill(-group, SIGKILL); // whatever is left of the group
        EXPECT_EQ(TerminalRun::read(run.marker), "129\n");
        EXPECT_FALSE(QFile::exists(out));
        const auto report = Platform::readStopReport(Platform::stopReportFile(run.marker));
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->during, "");
    }
}

// The script of the authenticated hand-over lies in a folder that the
// wrapper made with administrator rights (0755, root's), and is root's
// alone; the wrapper records the commands' own status and removes the folder
// once the program has read it. As root the system implementation runs it
// directly, so this runs for real only as root (as CI does); as another user
// it would start pkexec.
TEST(RunHandOver, RunsAPrivateScriptAndReturnsTheCommandsStatus)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "would ask pkexec for authentication";
    QTemporaryDir work;
    const QString modes = work.filePath("modes");
    const QString folder = work.filePath("folder");
    const HandOverResult result = Privileged::instance().run(cutSteps(
        {"dirname \"$0\" > " + shq(folder), "stat -c %a \"$(dirname \"$0\")\" > " + shq(modes),
         "ls -l \"$(dirname \"$0\")\"/commands.sh | cut -c1-10 >> " + shq(modes), "exit 127"}));
    EXPECT_EQ(result.outcome, HandOver::Ran); // a status of 127 from the commands is theirs
    EXPECT_EQ(result.status, 127);
    EXPECT_EQ(TerminalRun::read(modes), "755\n-rw-------\n");
    const QString rights = QString::fromUtf8(TerminalRun::read(folder)).trimmed();
    EXPECT_TRUE(rights.startsWith("/tmp/kernwick-rights-")) << rights.toStdString();
    EXPECT_TRUE(waitForEvent([&rights] { return !QFileInfo::exists(rights); }))
        << "the wrapper left its folder";
}

namespace {

// A wrapper run as a hand-over with rights runs it: by the boot program,
// with the wrapper's text on its input, which stays open until close().
class BootedWrapper {
public:
    explicit BootedWrapper(const QByteArray& wrapper, const QByteArray& input = {})
    {
        const QStringList boot = Platform::rightsBoot(wrapper);
        m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_process.start(boot.first(), boot.mid(1));
        EXPECT_TRUE(m_process.waitForStarted(-1));
        m_process.write(input.isEmpty() ? wrapper : input);
    }
    ~BootedWrapper()
    {
        if (m_process.state() != QProcess::NotRunning)
            ::kill(-static_cast<pid_t>(m_process.processId()), SIGKILL);
        m_process.waitForFinished(-1);
    }
    BootedWrapper(const BootedWrapper&) = delete;
    BootedWrapper& operator=(const BootedWrapper&) = delete;

    // Ends the input: the program has read the chain's files.
    void close() { m_process.closeWriteChannel(); }
    // The wrapper's status once it has ended.
    int status()
    {
        processFinishes(m_process, "the wrapper");
        return m_process.exitCode();
    }

private:
    QProcess m_process;
};

} // namespace

// The chain writes its own status into the folder that the wrapper made;
// the status wrapper ends with it, once its input has ended, and takes the
// folder with it.
TEST(RunHandOver, TheChainTellsItsStatusThroughTheStatusWrapper)
{
    QTemporaryDir work;
    const QString rights = work.filePath("rights");
    const QString marker = rights + "/status";
    const QString script =
        Platform::handOverScript(Chain::cut("exit 4"), "/home/ann", marker, false);
    BootedWrapper wrapper(
        Platform::statusWrapper(script, rights, marker, work.filePath("stop")).toUtf8());
    ASSERT_TRUE(waitForEvent([&marker] { return QFile::exists(Platform::endedFile(marker)); }));
    EXPECT_EQ(TerminalRun::read(marker), "4\n");
    wrapper.close();
    EXPECT_EQ(wrapper.status(), 4);
    EXPECT_FALSE(QFileInfo::exists(rights));
}

// What runs with rights is exactly the text the program wrote: a text
// changed on its way runs nothing, and a folder that is there already (made
// by another process, or a link to elsewhere) is never written into.
TEST(RunHandOver, RunsOnlyTheTextWrittenAndOnlyInAFolderItMade)
{
    QTemporaryDir work;
    const QString out = work.filePath("out");
    const QString rights = work.filePath("rights");
    const QString marker = rights + "/status";
    const QByteArray wrapper =
        Platform::statusWrapper(Platform::handOverScript(Chain::cut("echo ran > " + shq(out)),
                                                         "/home/ann", marker, false),
                                rights, marker, work.filePath("stop"))
            .toUtf8();
    {
        QByteArray changed = wrapper;
        changed.replace("echo ran", "echo hid");
        BootedWrapper booted(wrapper, changed);
        booted.close();
        EXPECT_EQ(booted.status(), 125);
    }
    const QString elsewhere = work.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link" : "a folder");
        QFile::remove(rights);
        QDir(rights).removeRecursively();
        ASSERT_TRUE(link ? QFile::link(elsewhere, rights) : QDir().mkpath(rights));
        BootedWrapper booted(wrapper);
        booted.close();
        EXPECT_EQ(booted.status(), 125);
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        EXPECT_FALSE(QFile::exists(rights + "/status.started"));
    }
    EXPECT_FALSE(QFile::exists(out)) << "a command ran";
}

// sudo and pkexec pass the user's umask on: under 077 updmap-sys and
// mktexlsr would make files in a system tree that no other user can read.
// Both wrappers run their commands under 022, whatever they were given.
TEST(RunHandOver, BothWrappersMakeFilesReadableByAllUnderARestrictiveUmask)
{
    QTemporaryDir work;
    const QString script = work.filePath("commands.sh");
    TerminalRun::write(script, "mkdir made && touch made/file && stat -c %a made made/file\n");
    const QString marker = work.filePath("rights/status");
    TerminalRun::write(work.filePath("run.sh"),
                       Platform::statusWrapper(TerminalRun::read(script), work.filePath("rights"),
                                               marker, work.filePath("stop")));
    TerminalRun::write(work.filePath("terminal.sh"),
                       Platform::terminalWrapper(script, marker + "2", work.filePath("started")));
    for (const char* wrapper : {"run.sh", "terminal.sh"}) {
        SCOPED_TRACE(wrapper);
        QDir(work.filePath("made")).removeRecursively();
        const auto result =
            Platform::runShell(Chain::cut(QString("umask 077 && cd %1 && /bin/sh %2")
                                              .arg(shq(work.path()), shq(work.filePath(wrapper)))));
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.output.contains("755\n644\n")) << result.output.toStdString();
    }
}

TEST(TerminalHandOver, WaitsForTheCommandsAndReturnsTheirStatus)
{
    FakeTerminal terminal;
    const QString out = terminal.bin.filePath("out");
    const HandOverResult result = Privileged::instance().terminal(
        cutSteps({"sleep 0.3", "echo done > " + shq(out), "exit 6"}));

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
    const Chain commands = cutSteps({waitForFlag, "test -e " + shq(flag)});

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
    // The first step, or all of them before it has begun.
    EXPECT_TRUE(
        shownText.startsWith("Waiting for the commands in the terminal window:\n" + waitForFlag))
        << shownText.toStdString();
    EXPECT_EQ(clicks, 0);
    QCoreApplication::processEvents(); // the busy window goes once the event loop runs
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
    EXPECT_EQ(clicks, 1); // and the window answers again
}

// The user closes the terminal window while the commands run, or leaves it
// open long after: the hand-over returns when the commands end; a window
// closed while they ran stopped them, which is told as such, with the command
// it broke off (closed early, as the commands begin, it may come before the
// first: then it names none). Only a failure keeps the window open. A
// window killed as it opens, before any command, ran none: that is told as
// commands that did not start, not as an authentication that failed.
TEST(TerminalHandOver, AWindowClosedEarlyOrLate)
{
    const struct {
        const char* name;
        FakeTerminal::Closing closing;
        QStringList commands; // "OUT" stands for a file of the test
        HandOver outcome;
        int status;
        QByteArray out;
        bool openAfterwards;
    } cases[] = {
        {"early",
         FakeTerminal::Closing::Early,
         {"sleep 30", "echo done > OUT"},
         HandOver::Stopped,
         129,
         "",
         false},
        {"late",
         FakeTerminal::Closing::Late,
         {"echo done > OUT", "exit 4"},
         HandOver::Ran,
         4,
         "done\n",
         true},
        // Nobody needs to close a window whose commands succeeded.
        {"late, succeeded",
         FakeTerminal::Closing::Late,
         {"echo done > OUT"},
         HandOver::Ran,
         0,
         "done\n",
         false},
        {"as it opens",
         FakeTerminal::Closing::AsItOpens,
         {"echo done > OUT"},
         HandOver::NotStarted,
         127,
         "",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTerminal terminal(c.closing);
        const QString out = terminal.bin.filePath("out");
        const HandOverResult result = Privileged::instance().terminal(
            cutSteps(QStringList(c.commands).replaceInStrings("OUT", shq(out))));
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.closedTerminal, c.outcome == HandOver::Stopped);
        if (c.outcome == HandOver::Stopped)
            EXPECT_TRUE(QStringList({"", "sleep 30"}).contains(result.stop.during));
        else
            EXPECT_EQ(result.stop.during, "");
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(TerminalRun::read(out), c.out);
        // Left open, the window waits for Return, and the program went on.
        // A closed window writes its status just before it ends.
        if (c.openAfterwards)
            EXPECT_TRUE(terminal.windowOpen());
        else
            EXPECT_TRUE(waitForEvent([&terminal] { return !terminal.windowOpen(); },
                                     "the terminal window to close"));
    }
}

// Closing the terminal window hangs up the wrapper alone (the kernel tells
// the session's leader); it ends the commands at once instead of after they
// finished, and still leaves a failure status.
TEST(TerminalWrapper, AHangUpEndsTheCommandsAtOnce)
{
    QTemporaryDir work;
    const QString pidFile = work.filePath("pid");
    TerminalRun run(cutSteps({longCommand(pidFile), "echo never"}));
    QProcess terminal;
    run.startAsInATerminal(terminal);
    ASSERT_TRUE(terminal.waitForStarted());
    const pid_t group = static_cast<pid_t>(terminal.processId());
    ASSERT_TRUE(waitForEvent([&pidFile] { return !TerminalRun::read(pidFile).isEmpty(); },
                             "the command to start"));
    const qint64 command = TerminalRun::read(pidFile).trimmed().toLongLong();
    ASSERT_GT(command, 0);

    ::kill(group, SIGHUP); // to the wrapper alone
    EXPECT_TRUE(terminal.waitForFinished(10000));
    EXPECT_TRUE(processEndsWithin(command, 10000)) << "the commands ran on";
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
    const QString marker = work.filePath("rights/status");
    const QString stop = work.filePath("stop");
    const QString pidFile = work.filePath("pid");
    TerminalRun::write(
        work.filePath("run.sh"),
        Platform::statusWrapper(
            Platform::handOverScript(
                cutSteps({longCommand(pidFile), "echo never > " + shq(work.filePath("never"))}),
                "/home/ann", marker, false),
            work.filePath("rights"), marker, stop));
    QProcess wrapper;
    wrapper.setChildProcessModifier([] { ::setpgid(0, 0); });
    wrapper.setStandardInputFile(QProcess::nullDevice());
    wrapper.start("/bin/sh", {work.filePath("run.sh")});
    ASSERT_TRUE(wrapper.waitForStarted());
    const pid_t group = static_cast<pid_t>(wrapper.processId());
    ASSERT_TRUE(waitForEvent([&pidFile] { return !TerminalRun::read(pidFile).isEmpty(); },
                             "the command to start"));
    const qint64 command = TerminalRun::read(pidFile).trimmed().toLongLong();
    ASSERT_GT(command, 0);

    TerminalRun::write(stop, "");
    EXPECT_TRUE(wrapper.waitForFinished(10000));
    EXPECT_TRUE(processEndsWithin(command, 10000)) << "the commands ran on";
    EXPECT_FALSE(QFile::exists(work.filePath("never")));
    EXPECT_TRUE(groupEndsWithin10s(group)) << "the watcher runs on";
    ::kill(-group, SIGKILL); // whatever is left
}

namespace {

// How long the program may take to show what a state it waits for has
// become, counted from the moment the test sees that state: it checks it
// every few hundredths of a second, so this holds at four times the load.
constexpr int kShownWithinMs = 30000;

// Whether the process that a file names (a number and a line end) has gone.
bool processInFileGone(const QString& file)
{
    const QByteArray pid = TerminalRun::read(file);
    return pid.endsWith('\n') && !Platform::processAlive(pid.trimmed().toLongLong());
}

} // namespace

// A chain script killed while its terminal window stays open (the wrapper
// waits for Return there) leaves its step running: the busy window says that
// this command still runs and waits for it, and only once it has ended that
// the commands have ended and the window is waited for, offering no Stop in
// either. Each text must show soon after the state it tells of has come.
TEST(TerminalHandOver, AKilledChainsWindowIsWaitedForWithoutAStop)
{
    FakeTerminal terminal(FakeTerminal::Closing::Late);
    const QString chainPid = terminal.bin.filePath("chain");
    const QString stepPid = terminal.bin.filePath("step");
    const QString release = terminal.bin.filePath("release");
    // $$ is the chain script's process id, also in the subshell of its step.
    const QString step = "echo $$ > " + shq(chainPid) + "; sh -c 'echo $PPID' > " + shq(stepPid) +
                         "; until [ -e " + shq(release) + " ]; do sleep 0.02; done";
    struct Shown {
        QString text;
        bool stopOffered = true;
    };
    std::optional<Shown> running;
    std::optional<Shown> ended;
    const auto shownNow = [](Platform::BusyWindow* busy) {
        const auto* stop = busy->findChild<QPushButton*>();
        return Shown{busy->text(), stop && stop->isVisible()};
    };
    // Each state the program is to show, the text it shows until then, and
    // when it came.
    std::optional<QDeadlineTimer> shownBy;
    bool killed = false;
    const auto giveUp = [&] {
        TerminalRun::write(release, "");
        terminal.closeWindow();
    };
    const QDeadlineTimer bound(kEventWaitMs); // for the step to begin
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget());
        if ((shownBy && shownBy->hasExpired()) || bound.hasExpired()) {
            ADD_FAILURE() << "the busy window did not follow: it shows \""
                          << (busy ? busy->text() : QString()).toStdString() << '"';
            watch.stop();
            giveUp();
            return;
        }
        if (!busy || !TerminalRun::read(stepPid).endsWith('\n'))
            return;
        if (!killed) {
            killed = ::kill(static_cast<pid_t>(TerminalRun::read(chainPid).trimmed().toLongLong()),
                            SIGKILL) == 0;
            return;
        }
        if (!running) {
            if (!shownBy && processInFileGone(chainPid))
                shownBy = QDeadlineTimer(kShownWithinMs);
            if (!shownBy || busy->text().startsWith("Waiting for the commands"))
                return;
            running = shownNow(busy);
            shownBy.reset();
            TerminalRun::write(release, "");
            return;
        }
        if (!shownBy && processInFileGone(stepPid))
            shownBy = QDeadlineTimer(kShownWithinMs);
        if (!shownBy || busy->text() == running->text)
            return;
        ended = shownNow(busy);
        watch.stop();
        terminal.closeWindow();
    });
    watch.start(20);
    Privileged::instance().terminal(Chain::cut(step));
    watch.stop();
    giveUp();
    EXPECT_TRUE(killed);
    ASSERT_TRUE(running.has_value());
    EXPECT_EQ(running->text, "A command of the job still runs, though the script that ran the "
                             "commands has ended; waiting for it to end:\n" +
                                 step);
    EXPECT_FALSE(running->stopOffered);
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->text,
              "The commands have ended; waiting for the terminal window to be closed.");
    EXPECT_FALSE(ended->stopOffered);
}

// "Stop" in the busy window ends the terminal's job as closing the window
// would: the commands' processes are gone when the hand-over returns, which
// tells the stop apart from a failure.
TEST(TerminalHandOver, StopEndsTheCommandsInTheTerminal)
{
    for (const auto closing : {FakeTerminal::Closing::AfterReturn, FakeTerminal::Closing::Late}) {
        FakeTerminal terminal(closing);
        const QString pidFile = terminal.bin.filePath("pid");
        StopPresser presser([&pidFile] { return QFile::exists(pidFile); }, "the command to start");
        const HandOverResult result =
            Privileged::instance().terminal(cutSteps({longCommand(pidFile), "echo never"}));
        EXPECT_EQ(result.outcome, HandOver::Stopped);
        EXPECT_TRUE(presser.pressedDuring().startsWith(
            "Waiting for the commands in the terminal window:\nsh -c"));
        EXPECT_EQ(result.stillRunning, QStringList());
        const qint64 command = TerminalRun::read(pidFile).trimmed().toLongLong();
        ASSERT_GT(command, 0);
        EXPECT_TRUE(processEndsWithin(command, 10000)) << "the commands ran on";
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
    pid_t group = 0;
    // The busy window follows root's begin at its next look.
    StopPresser presser(
        [&] {
            const auto command = static_cast<pid_t>(TerminalRun::read(pidFile).trimmed().toInt());
            group = command > 0 ? ::getpgid(command) : 0;
            return group > 0 && busyTextNow().startsWith("Running with administrator rights:");
        },
        "the command to start");
    const HandOverResult result = Privileged::instance().run(
        cutSteps({longCommand(pidFile), "echo never > " + shq(work.filePath("never"))}));
    EXPECT_EQ(result.outcome, HandOver::Stopped);
    EXPECT_TRUE(presser.pressedDuring().startsWith("Running with administrator rights:\nsh -c"));
    EXPECT_EQ(result.stillRunning, QStringList());
    const qint64 command = TerminalRun::read(pidFile).trimmed().toLongLong();
    ASSERT_GT(command, 0);
    EXPECT_TRUE(processEndsWithin(command, 10000)) << "the commands ran on";
    EXPECT_FALSE(QFile::exists(work.filePath("never")));
    // The wrapper runs in a process group of its own, the command's, its
    // watcher with it.
    EXPECT_NE(group, ::getpgrp());
    EXPECT_TRUE(groupEndsWithin10s(group)) << "the wrapper's watcher runs on";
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
    const Chain text{{"cd /x && /usr/bin/sudo /usr/bin/unzip a.zip"},
                     {"/usr/bin/sudo -H mktexlsr", StopRule::RunsToEnd}};
    const Chain plain{{"cd /x && /usr/bin/unzip a.zip"}, {"mktexlsr", StopRule::RunsToEnd}};
    const struct {
        const char* name;
        Chain text;
        bool root;
        bool sudo;
        Chain handed;
        QString check;
        bool missing;
    } cases[] = {
        {"root", text, true, true, plain, "", false},
        {"root without sudo", text, true, false, plain, "", false},
        {"user", text, false, true, text, "/usr/bin/sudo -v", false},
        {"user without sudo", text, false, false, text, "/usr/bin/sudo -v", true},
        {"personal commands without sudo", Chain::toEnd("updmap-user"), false, false,
         Chain::toEnd("updmap-user"), "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Platform::TerminalPlan plan = Platform::terminalPlan(c.text, c.root, c.sudo);
        EXPECT_EQ(plan.chain, c.handed);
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
    const HandOverResult result = Privileged::instance().terminal(
        Chain::cut("/usr/bin/sudo sh -c " + shq("echo ran > " + shq(out))));
    EXPECT_EQ(result.outcome, HandOver::Ran);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(TerminalRun::read(out), "ran\n");
}

// A Stop, or the terminal window closed, while a command rewrites what TeX
// reads lets it run to its end: the map (or ls-R) it writes in pieces is
// whole afterwards, no later command of the chain runs, the busy window says
// it stops after that step, and the outcome names the command and says it ran
// to its end. For each way a privileged chain runs. The stand-in holds
// half-way until the stop has reached the chain, however slowly the machine
// runs it.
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
            const QString release = work.filePath("release");
            const QString map = work.filePath("pdftex.map");
            TerminalRun::write(
                standIn, "#!/bin/sh\n"
                         ": > \"$1\"\n"
                         "for piece in 1 2 3 4; do echo \"line $piece\" >> \"$1\"; done\n"
                         ": > " +
                             shq(started).toUtf8() + "\nuntil [ -e " + shq(release).toUtf8() +
                             " ]; do sleep 0.02; done\n"
                             "for piece in 5 6 7 8; do echo \"line $piece\" >> \"$1\"; done\n");
            QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            const Chain text =
                Chain::toEnd(shq(standIn) + " " + shq(map))
                    .andThen(Chain::cut("echo after > " + shq(work.filePath("after"))));

            QString stopping;
            bool closed = false;
            const EventWatch watch(
                [&] {
                    if (const QString text = busyTextNow(); text.startsWith("Stopping")) {
                        stopping = text;
                        TerminalRun::write(release, "");
                    }
                    if (w.way == Way::TerminalClosed && QFile::exists(started) &&
                        terminal.windowOpen()) {
                        terminal.closeWindow();
                        TerminalRun::write(release, "");
                        closed = true;
                    }
                    return !stopping.isEmpty() || closed;
                },
                [&release] { TerminalRun::write(release, ""); },
                "the busy window to say that the job stops after the step, or the window to be "
                "closed during it");
            std::optional<StopPresser> presser;
            if (w.way != Way::TerminalClosed)
                presser.emplace([&started] { return QFile::exists(started); },
                                "the step that rewrites the map to start");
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
// all the same, and the outcome names it: the stop does not wait for it,
// though it keeps the copy of the chain's output open and would run until
// the test gave up.
TEST(HandOverStop, ACommandThatIgnoresTheHangUpIsEndedAndNamed)
{
    FakeTerminal terminal;
    const QString pidFile = terminal.bin.filePath("pid");
    const QString release = terminal.bin.filePath("release");
    const QString stubborn =
        "sh -c " + shq("trap '' HUP TERM; echo $$ > " + shq(pidFile) + "; until [ -e " +
                       shq(release) + " ]; do sleep 0.02; done");
    StopPresser presser([&pidFile] { return QFile::exists(pidFile); }, "the command to start");
    const EventWatch watch([] { return false; }, [&release] { TerminalRun::write(release, ""); },
                           "the stopped hand-over to end");
    const HandOverResult result =
        Privileged::instance().terminal(cutSteps({stubborn, "echo never"}));
    EXPECT_EQ(result.outcome, HandOver::Stopped);
    EXPECT_EQ(result.stop.during, stubborn);
    EXPECT_FALSE(result.stop.ranToEnd);
    EXPECT_EQ(result.stillRunning, QStringList());
    const qint64 command = TerminalRun::read(pidFile).trimmed().toLongLong();
    ASSERT_GT(command, 0);
    EXPECT_TRUE(processEndsWithin(command, 10000)) << "the command ran on";
}

namespace {

// The ways a privileged chain runs that a test may follow to its end.
enum class HandOverWay { AsRoot, Terminal };

HandOverResult handOver(HandOverWay way, const Chain& chain)
{
    return way == HandOverWay::AsRoot ? Privileged::instance().run(chain)
                                      : Privileged::instance().terminal(chain);
}

} // namespace

// The process that started a chain (the status wrapper, the terminal's
// wrapper) is killed while a step runs: the program keeps waiting for the
// chain, says that the commands run on, starts no second chain meanwhile,
// and tells the chain's real outcome once it ends, when the busy window
// names none of its steps and offers no Stop any more, and goes. A
// terminal's window closes with its wrapper: the hang-up reaches the chain
// once its files were in their place, which then runs to its end and fails.
// A chain killed itself, which tells no status, is told as lost, with the
// step that ran and the steps after it that register; a terminal's busy
// window waits for the step it left running and names it.
TEST(HandOverLostWrapper, TheChainIsWaitedForAndToldAsItEnded)
{
    const struct {
        const char* name;
        HandOverWay way;
        const char* killed; // the script whose shell is killed
        bool hungUp;        // the chain is hung up as well, as by the window closing
        HandOver outcome;
        int status;
        QByteArray out;
    } cases[] = {
        {"status wrapper", HandOverWay::AsRoot, "kernwick-rights", false, HandOver::Ran, 3,
         "done\n"},
        {"terminal wrapper", HandOverWay::Terminal, "terminal.sh", false, HandOver::Ran, 3,
         "done\n"},
        {"terminal wrapper, its window closing", HandOverWay::Terminal, "terminal.sh", true,
         HandOver::Stopped, 3, "done\n"},
        {"the chain itself, with rights", HandOverWay::AsRoot, "commands.sh", false, HandOver::Lost,
         127, ""},
        {"the chain itself, in a terminal", HandOverWay::Terminal, "commands.sh", false,
         HandOver::Lost, 127, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.way == HandOverWay::AsRoot && ::geteuid() != 0)
            continue; // would ask pkexec for authentication
        FakeTerminal terminal;
        QTemporaryDir work;
        const QString held = work.filePath("held");
        const QString release = work.filePath("release");
        const QString out = work.filePath("out");
        const QString ids = work.filePath("ids");
        const bool lostWrapper = QString(c.killed) != "commands.sh";
        const Chain chain{{notingShells(ids) + ": > " + shq(held) + "; until [ -e " + shq(release) +
                               " ]; do sleep 0.02; done; rm " + shq(held),
                           StopRule::Commits},
                          afterOk("echo done > " + shq(out) + "; exit 3", StopRule::RunsToEnd)};
        const QString second = work.filePath("second");

        QString lostText;
        std::optional<HandOverResult> secondRun;
        std::optional<HandOverResult> secondTerminal;
        bool killed = false;
        EventWatch watch(
            [&] {
                if (!killed && QFile::exists(held)) {
                    const ChainShells shells = chainShells(ids);
                    const pid_t pid = lostWrapper ? shells.wrapper : shells.script;
                    EXPECT_GT(pid, 0) << "no shell runs " << c.killed;
                    if (pid > 0)
                        ::kill(pid, SIGKILL);
                    if (c.hungUp && shells.script > 0)
                        ::kill(shells.script, SIGHUP);
                    killed = true;
                    return false;
                }
                if (!killed)
                    return false;
                // The step of a killed chain runs on, and is waited for.
                if (!lostWrapper) {
                    if (!busyTextNow().startsWith("A command of the job still runs"))
                        return false;
                    lostText = busyTextNow();
                    TerminalRun::write(release, "");
                    return true;
                }
                if (!busyTextNow().startsWith("The commands run on"))
                    return false;
                lostText = busyTextNow();
                secondRun = Privileged::instance().run(Chain::cut("echo run > " + shq(second)));
                secondTerminal =
                    Privileged::instance().terminal(Chain::cut("echo terminal > " + shq(second)));
                TerminalRun::write(release, "");
                return true;
            },
            [&release] { TerminalRun::write(release, ""); },
            "the step to start and, once its wrapper was killed, the busy window to say that "
            "the commands run on");
        const HandOverResult result = handOver(c.way, chain);
        watch.stop();
        // The chain has ended: a busy window still up while the program
        // goes on without the event loop names none of its steps and offers
        // no Stop, also on the screen.
        if (auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget())) {
            for (const QString& step : chain.texts())
                EXPECT_FALSE(busy->text().contains(step)) << busy->text().toStdString();
            EXPECT_FALSE(busy->findChild<QPushButton*>()->isVisible());
            EXPECT_TRUE(shownAsItStands(busy)) << "the screen shows what the window said before";
        }
        // A step that outlived its chain ends.
        TerminalRun::write(release, "");
        ASSERT_TRUE(waitForEvent([&held] { return !QFile::exists(held); }, "the held step to end"));

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.stop.committed, c.hungUp);
        EXPECT_EQ(TerminalRun::read(out), c.out);
        // Lost, the chain names the step that ran, which ran to its end
        // after its chain script was killed, and what registers.
        EXPECT_EQ(result.lostStep, lostWrapper ? "" : chain.texts().first());
        EXPECT_EQ(result.lostStepStatus, lostWrapper ? std::nullopt : std::optional(0));
        EXPECT_EQ(result.registrationLeft,
                  lostWrapper ? QStringList() : QStringList{chain.texts().last()});
        if (!lostWrapper) {
            if (c.way == HandOverWay::Terminal)
                EXPECT_TRUE(lostText.endsWith(":\n" + chain.texts().first()))
                    << lostText.toStdString();
            continue;
        }
        // The window goes as the wait ends, once the event loop runs.
        QCoreApplication::processEvents();
        EXPECT_EQ(busyTextNow(), "");
        ASSERT_TRUE(secondRun.has_value()) << "returned while the chain ran";
        EXPECT_EQ(secondRun->outcome, HandOver::AnotherRuns);
        EXPECT_EQ(secondTerminal->outcome, HandOver::AnotherRuns);
        EXPECT_FALSE(QFile::exists(second)) << "a second chain ran";
        EXPECT_TRUE(lostText.startsWith("The commands run on, though the process that "
                                        "started them has ended; waiting for them to end:\n"))
            << lostText.toStdString();
    }
}

// A step that a signal ends after its chain script was killed did not run to
// its end: the hand-over, with rights or in a terminal, names it as cut (no
// status of its own), and what registers the files it began to put in place.
TEST(HandOverLostWrapper, AStepKilledAfterItsChainWasLostIsToldAsCut)
{
    for (const HandOverWay way : {HandOverWay::AsRoot, HandOverWay::Terminal}) {
        SCOPED_TRACE(way == HandOverWay::AsRoot ? "with rights" : "in a terminal");
        if (way == HandOverWay::AsRoot && ::geteuid() != 0)
            continue; // would ask pkexec for authentication
        FakeTerminal terminal;
        QTemporaryDir work;
        const QString pidFile = work.filePath("pid");
        const QString out = work.filePath("out");
        const QString ids = work.filePath("ids");
        const Chain chain{
            {notingShells(ids) + "sh -c " + shq("echo $$ > " + shq(pidFile) + "; exec sleep 300"),
             StopRule::Commits},
            afterOk("echo done > " + shq(out), StopRule::RunsToEnd)};
        qint64 step = 0;
        const auto endStep = [&step] {
            if (step > 0)
                ::kill(static_cast<pid_t>(step), SIGKILL);
        };
        bool scriptKilled = false;
        QString leftText;
        EventWatch watch(
            [&] {
                step = TerminalRun::read(pidFile).trimmed().toLongLong();
                if (step <= 0)
                    return false;
                if (!scriptKilled) {
                    const pid_t script = chainShells(ids).script;
                    EXPECT_GT(script, 0) << "no shell runs the chain script";
                    if (script > 0)
                        ::kill(script, SIGKILL);
                    scriptKilled = true;
                    return false;
                }
                // The step runs on without its script, and is waited for.
                if (!busyTextNow().startsWith("A command of the job still runs"))
                    return false;
                leftText = busyTextNow();
                endStep();
                return true;
            },
            endStep, "the step to start and, once its script was killed, to be waited for");
        const HandOverResult result = handOver(way, chain);
        watch.stop();

        EXPECT_EQ(leftText, "A command of the job still runs, though the script that ran the "
                            "commands has ended; waiting for it to end:\n" +
                                chain.texts().first());
        EXPECT_EQ(result.outcome, HandOver::Lost);
        EXPECT_EQ(result.lostStep, chain.texts().first());
        EXPECT_EQ(result.lostStepStatus, std::nullopt) << "told as run to its end";
        EXPECT_EQ(result.registrationLeft, QStringList{chain.texts().last()});
        EXPECT_FALSE(QFile::exists(out));
    }
}

// "Stop" reaches the terminal's chain itself at once, not only through its
// wrapper: a step that ends before the wrapper has passed the hang-up on is
// not followed by the next (here a rename into a tree). The wrapper is held
// still through the stop, as a busy machine may leave it.
TEST(HandOverStop, AStopInTheTerminalReachesTheChainAtOnce)
{
    FakeTerminal terminal;
    QTemporaryDir work;
    const QString held = work.filePath("held");
    const QString release = work.filePath("release");
    const QString ids = work.filePath("ids");
    const QString step = notingShells(ids) + ": > " + shq(held) + "; until [ -e " + shq(release) +
                         " ]; do sleep 0.02; done";
    const Chain chain{{step},
                      afterOk("echo after > " + shq(work.filePath("after")), StopRule::Commits)};
    pid_t wrapper = 0;
    const auto releaseStep = [&release] { TerminalRun::write(release, ""); };
    const EventWatch freeze(
        [&] {
            if (!QFile::exists(held) || (wrapper = chainShells(ids).wrapper) <= 0)
                return false;
            ::kill(wrapper, SIGSTOP);
            return true;
        },
        releaseStep, "the first step to start in the terminal");
    StopPresser presser([&wrapper] { return wrapper > 0; }, "the wrapper to be held still");
    // Once the program has passed the stop on, the step may end.
    const EventWatch releaseAfterStop(
        [&releaseStep] {
            if (!busyTextNow().startsWith("Stopping"))
                return false;
            releaseStep();
            return true;
        },
        releaseStep, "the busy window to say that the job is stopping");

    const HandOverResult result = Privileged::instance().terminal(chain);

    if (wrapper > 0 && !processGone(wrapper))
        ::kill(static_cast<pid_t>(wrapper), SIGKILL);
    EXPECT_FALSE(QFile::exists(work.filePath("after"))) << "the chain went on after the stop";
    EXPECT_EQ(result.outcome, HandOver::Stopped);
    EXPECT_EQ(result.stop.during, step);
    EXPECT_FALSE(result.stop.committed);
}

// The busy window names each step as it runs, also after a Stop that lets
// the chain finish: the stopping text follows the chain to its later steps.
// For a job's chain in the program, with administrator rights and in a
// terminal.
TEST(HandOverStop, TheBusyWindowFollowsTheSteps)
{
    enum class Way { Program, AsRoot, Terminal };
    for (const Way way : {Way::Program, Way::AsRoot, Way::Terminal}) {
        for (const bool stop : {false, true}) {
            SCOPED_TRACE(std::to_string(int(way)) + (stop ? ", stopped" : ""));
            if (way == Way::AsRoot && ::geteuid() != 0)
                continue; // would ask pkexec for authentication
            FakeTerminal terminal(FakeTerminal::Closing::Late);
            QTemporaryDir work;
            // Each step holds until the busy window has named it.
            const auto holding = [&work](const QString& name) {
                return ": > " + shq(work.filePath(name)) + "; until [ -e " +
                       shq(work.filePath(name + ".seen")) + " ]; do sleep 0.02; done";
            };
            const Chain chain{{holding("first"), StopRule::Commits},
                              afterOk(holding("second")),
                              afterOk(holding("third"), StopRule::RunsToEnd)};
            const QStringList steps{"first", "second", "third"};
            QStringList named; // the steps the busy window named, in turn
            const EventWatch watch(
                [&] {
                    const QString text = busyTextNow();
                    for (const QString& name : steps) {
                        const QString step = holding(name);
                        if (!QFile::exists(work.filePath(name)) || !text.endsWith("\n" + step) ||
                            named.contains(name))
                            continue;
                        // Stopped, the window says how the job stops from the first on.
                        if (stop && named.isEmpty() && !text.startsWith("Stopping"))
                            continue;
                        named << name;
                        TerminalRun::write(work.filePath(name + ".seen"), "");
                    }
                    return named.size() == steps.size();
                },
                [&] {
                    for (const QString& name : steps)
                        TerminalRun::write(work.filePath(name + ".seen"), "");
                },
                "the busy window to name each step as it runs");
            std::optional<StopPresser> presser;
            if (stop)
                presser.emplace(
                    [&] {
                        return QFile::exists(work.filePath("first")) &&
                               busyTextNow().endsWith("\n" + holding("first"));
                    },
                    "the busy window to name the first step");
            std::optional<Platform::BusyRuns> job;
            if (way == Way::Program)
                job.emplace("Installing");
            const int status = way == Way::Program  ? Platform::runShell(chain).exitCode
                               : way == Way::AsRoot ? Privileged::instance().run(chain).status
                                                    : Privileged::instance().terminal(chain).status;
            EXPECT_EQ(named, QStringList({"first", "second", "third"}));
            EXPECT_EQ(status, 0) << "once the first step began, every step ran";
            if (stop)
                EXPECT_TRUE(presser->pressedDuring().endsWith("\n" + holding("first")))
                    << presser->pressedDuring().toStdString();
        }
    }
}

// A terminal window closed while a step runs is told as a stop, whatever the
// step's rule: never as commands that ended with the hang-up's status.
TEST(HandOverStop, AClosedTerminalIsAlwaysToldAsAStop)
{
    const struct {
        const char* name;
        StopRule rule;
        int status;
        bool ranToEnd;
    } cases[] = {
        {"during a step that may be cut", StopRule::Cut, 129, false},
        {"during a step that runs to its end", StopRule::RunsToEnd, 129, true},
        {"once the rename into the tree has begun", StopRule::Commits, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTerminal terminal(FakeTerminal::Closing::Late);
        QTemporaryDir work;
        const QString held = work.filePath("held");
        const QString release = work.filePath("release");
        const QString step =
            ": > " + shq(held) + "; until [ -e " + shq(release) + " ]; do sleep 0.02; done";
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QFile::exists(held) && terminal.windowOpen()) {
                terminal.closeWindow();
                TerminalRun::write(release, "");
            }
        });
        watch.start(20);
        const HandOverResult result = Privileged::instance().terminal(
            Chain{{step, c.rule}, afterOk("echo after > " + shq(work.filePath("after")))});
        EXPECT_EQ(result.outcome, HandOver::Stopped);
        EXPECT_TRUE(result.closedTerminal);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.stop.during, step);
        EXPECT_EQ(result.stop.ranToEnd, c.ranToEnd);
        EXPECT_EQ(result.stop.committed, c.rule == StopRule::Commits);
        EXPECT_EQ(QFile::exists(work.filePath("after")), c.rule == StopRule::Commits);
    }
}
