// The runners and the shell quoting they rely on.
#include "platform/busywindow.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tests/kit/busystop.h"
#include "tests/kit/processend.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <optional>

namespace {

// Shortens the bound of a query for the life of the object.
class ShortQueryBound {
public:
    explicit ShortQueryBound(int timeoutMs) : m_saved(Platform::queryTimeoutMs())
    {
        Platform::setQueryTimeoutMs(timeoutMs);
    }
    ~ShortQueryBound() { Platform::setQueryTimeoutMs(m_saved); }
    ShortQueryBound(const ShortQueryBound&) = delete;
    ShortQueryBound& operator=(const ShortQueryBound&) = delete;

private:
    int m_saved;
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(Shq, QuotesAsOneSingleQuotedWord)
{
    const struct {
        QString text;
        QString quoted;
    } cases[] = {
        {"", "''"},
        {"plain", "'plain'"},
        {"a b", "'a b'"},
        {"it's", "'it'\\''s'"},
        {"''", "''\\'''\\'''"},
        {"$HOME `id` \"x\" \\", "'$HOME `id` \"x\" \\'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shq(c.text), c.quoted) << c.text.toStdString();
}

TEST(Shq, RoundTripsThroughTheShellWithoutSideEffects)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString texts[] = {
        "a'b;$(touch x)",
        "-rf *",
        "`touch y`",
        "x; touch z",
        "$(printf hi) && touch w",
        "  two  blanks  ",
        "line\nbreak",
        "back\\slash",
        "\"double\" 'single'",
        "*",
        "",
    };
    for (const QString& text : texts) {
        const auto result = Platform::runShell(
            Platform::Chain::cut("cd " + shq(dir.path()) + " && printf %s " + shq(text)));
        EXPECT_EQ(result.exitCode, 0) << text.toStdString();
        EXPECT_EQ(QString::fromUtf8(result.output), text);
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "a quoted text ran as a command";
}

TEST(Shq, JoinedWordsStayOneArgumentEach)
{
    EXPECT_EQ(shqJoin({}), "");
    EXPECT_EQ(shqJoin({"find", "a b", "it's"}), "'find' 'a b' 'it'\\''s'");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList words = {"-rf *", "", "line\nbreak", "x; touch z", "`touch y`", "  "};
    const auto result = Platform::runShell(
        Platform::Chain::cut("cd " + shq(dir.path()) + " && printf '[%s]' " + shqJoin(words)));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(result.output), "[" + words.join("][") + "]");
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "a joined word ran as a command";
}

// Each name beside names that it would match as a pattern: find's -path
// with the literal finds the name alone.
TEST(Shq, GlobLiteralMatchesOnlyItself)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList names = {"a*", "a?", "[ab]", "a\\b", "a]", "a\\*", "plain"};
    const QStringList others = {"ab", "a", "b", "ax", "a\\bx"};
    for (const QString& name : names + others) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    for (const QString& name : names) {
        const auto result = Platform::runProgram(
            "/usr/bin/find", {dir.path(), "-path", globLiteral(dir.filePath(name))});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(QString::fromUtf8(result.output), dir.filePath(name) + "\n");
    }
}

TEST(RunShell, ReportsExitCodeAndMergedUntrimmedOutput)
{
    const struct {
        QString command;
        int exitCode;
        QByteArray output;
    } cases[] = {
        {"true", 0, ""},
        {"exit 3", 3, ""},
        {"printf '  padded \\n\\n'", 0, "  padded \n\n"},
        {"echo out; echo err >&2; exit 1", 1, "out\nerr\n"},
        {"kpsewhich-does-not-exist-here", 127, {}}, // the shell's "not found"
        {"kill -SEGV $$", 128 + 11, ""},            // a crash counts as a failure
        {"cat; echo done", 0, "done\n"},            // stdin is at its end at once
    };
    for (const auto& c : cases) {
        const auto result = Platform::runShell(Platform::Chain::cut(c.command));
        EXPECT_EQ(result.exitCode, c.exitCode) << c.command.toStdString();
        if (!c.output.isNull()) {
            EXPECT_EQ(result.output, c.output) << c.command.toStdString();
        }
        EXPECT_FALSE(result.timedOut);
    }
}

TEST(RunShell, TimeOutKillsTheWholeProcessGroup)
{
    QElapsedTimer clock;
    clock.start();
    const auto result =
        Platform::runShell(Platform::Chain::cut("sleep 30 & echo $!; sleep 30"), 500);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(result.timedOut);
    EXPECT_NE(result.exitCode, 0);

    // On a loaded machine the time-out may come before the shell has started
    // the background sleep: then nothing of it is left to end.
    if (result.output.isEmpty())
        return;
    bool ok = false;
    const qint64 background = result.output.trimmed().toLongLong(&ok);
    ASSERT_TRUE(ok) << result.output.toStdString();
    EXPECT_TRUE(processEndsWithin(background, 5000))
        << "the background sleep outlived the time-out";
}

TEST(RunProgram, PassesArgumentsAsTheyAreInTheWorkingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString argument = "it's a \"quoted\" $word; `x` *";
    const auto echoed = Platform::runProgram("printf", {"[%s]", argument}, dir.path());
    EXPECT_EQ(echoed.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(echoed.output), "[" + argument + "]");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    const auto pwd = Platform::runProgram("pwd", {}, dir.path());
    EXPECT_EQ(QString::fromUtf8(pwd.output).trimmed(), QDir(dir.path()).canonicalPath());
}

TEST(RunProgram, AProgramThatCannotStartFailsWithItsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        QString program;
        QString workDir;
    } cases[] = {
        {"/nonexistent/kernwick-no-program", {}},
        {"true", dir.filePath("no-such-folder")},
    };
    for (const auto& c : cases) {
        const auto result = Platform::runProgram(c.program, {}, c.workDir);
        EXPECT_EQ(result.exitCode, 127) << c.program.toStdString();
        EXPECT_FALSE(result.output.isEmpty());
        EXPECT_FALSE(result.timedOut);
    }
}

TEST(RunProgram, NegativeTimeOutWaitsWithoutLimit)
{
    const auto result = Platform::runProgram("/bin/sh", {"-c", "sleep 0.2; echo late"}, {}, -1);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "late\n");
}

TEST(RunProgram, EnvironmentEntriesJoinTheProgramsOwn)
{
    const auto result = Platform::runProgram(
        "/bin/sh", {"-c", "printf '%s|%s' \"$KW_ONE\" \"${HOME:+home}\""}, {},
        Platform::kDefaultTimeoutMs, Platform::ErrorChannel::Merged, {"KW_ONE=a=b:c"});
    EXPECT_EQ(result.output, "a=b:c|home");
}

// Within a BusyRuns scope a run waits with the event loop running (a timer set
// before it fires during it) under the busy window, which names the step and
// the command; its time-out still ends it. Without a scope the run blocks as
// before: the timer fires only afterwards.
TEST(RunProgram, WithinABusyScopeTheEventLoopRunsUnderTheBusyWindow)
{
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "in a scope" : "without a scope");
        bool fired = false;
        QString shown;
        QTimer::singleShot(0, [&] {
            fired = true;
            if (auto* window =
                    dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget()))
                shown = window->text();
        });
        std::optional<Platform::BusyRuns> scope;
        if (busy)
            scope.emplace("Show test");
        const auto result = Platform::runProgram("/bin/sh", {"-c", "sleep 0.2; echo done"});
        EXPECT_EQ(result.output, "done\n");
        EXPECT_EQ(fired, busy);
        if (busy) {
            EXPECT_TRUE(shown.startsWith("Show test\n")) << shown.toStdString();
            EXPECT_TRUE(shown.contains("sleep 0.2; echo done")) << shown.toStdString();
        }
        // The busy window goes once the event loop runs again.
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(fired);
    }
    const Platform::BusyRuns scope("Test");
    const auto late = Platform::runShell(Platform::Chain::cut("sleep 5"), 300);
    EXPECT_TRUE(late.timedOut);
    EXPECT_NE(late.exitCode, 0);
}

// A query is killed at its bound; within a BusyRuns scope a run with the
// default time-out is the user's job and runs past that bound to its end.
// A query asked for by name keeps its bound within the scope too.
TEST(RunShell, AJobRunsPastTheBoundOfAQueryAndEndsWhole)
{
    const ShortQueryBound bound(200);
    const struct {
        const char* name;
        bool job;
        int timeoutMs;
        bool killed;
    } cases[] = {
        {"a query by default", false, Platform::kByRunKind, true},
        {"a query by name", false, Platform::kQueryTimeout, true},
        {"a job", true, Platform::kByRunKind, false},
        {"a query within a job", true, Platform::kQueryTimeout, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Platform::BusyRuns> scope;
        if (c.job)
            scope.emplace("Install");
        const auto result = Platform::runShell(
            Platform::Chain::cut("echo begun; sleep 1; echo whole"), c.timeoutMs);
        EXPECT_EQ(result.timedOut, c.killed);
        EXPECT_EQ(result.exitCode == 0, !c.killed);
        // Killed, it got no further than "begun" (on a loaded machine the
        // bound may come before even that).
        if (c.killed)
            EXPECT_TRUE(QByteArray("begun\n").startsWith(result.output)) << result.output.data();
        else
            EXPECT_EQ(result.output, "begun\nwhole\n");
        EXPECT_FALSE(result.stopped);
    }
    const Platform::BusyRuns scope("Install");
    const auto program = Platform::runProgram("/bin/sh", {"-c", "sleep 1; echo whole"});
    EXPECT_EQ(program.exitCode, 0);
    EXPECT_EQ(program.output, "whole\n");
}

// "Stop" in the busy window ends the job's whole process group at once; the
// run and its scope report that the user stopped it, not a time-out.
TEST(RunShell, StopInTheBusyWindowEndsTheJobsProcessGroup)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pidFile = dir.filePath("background");
    // Pressed once the job has started its background sleep.
    StopPresser presser([&] { return !readFile(pidFile).isEmpty(); });
    const Platform::BusyRuns scope("Install");
    const auto result = Platform::runShell(
        Platform::Chain::cut("sleep 300 & echo $! >" + shq(pidFile) + "; sleep 300"));
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.timedOut);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(scope.stopped());
    EXPECT_TRUE(presser.pressedDuring().startsWith("Install\nsleep 300 &"))
        << presser.pressedDuring().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the busy window went";

    bool ok = false;
    const qint64 background = readFile(pidFile).trimmed().toLongLong(&ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(processEndsWithin(background, 5000)) << "the background sleep outlived the stop";

    // The next run of the scope runs as before.
    EXPECT_EQ(Platform::runShell(Platform::Chain::cut("echo next")).output, "next\n");
}

// A stop in a step (a scope inside the job's) stops the job: the steps after
// it, back in the job's own scope, see it; a new job starts unstopped.
TEST(RunShell, AStoppedStepStopsTheJobAroundIt)
{
    EXPECT_FALSE(Platform::jobStopped());
    {
        const Platform::BusyRuns job("Process");
        {
            StopPresser presser;
            const Platform::BusyRuns step("Making the pictures");
            EXPECT_TRUE(Platform::runShell(Platform::Chain::cut("sleep 300")).stopped);
            EXPECT_TRUE(Platform::jobStopped());
        }
        EXPECT_TRUE(job.stopped());
        EXPECT_TRUE(Platform::jobStopped());
        QCoreApplication::processEvents(); // the busy window goes
    }
    EXPECT_FALSE(Platform::jobStopped());
    const Platform::BusyRuns next("Process");
    EXPECT_FALSE(Platform::jobStopped());
}

// A step that ignores the hang-up of a stop is ended all the same, with the
// job's process group, once the job has stopped.
TEST(RunShell, AStoppedStepThatIgnoresTheHangUpIsEndedToo)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("pid");
    StopPresser presser([&] { return !readFile(pidFile).isEmpty(); });
    const Platform::BusyRuns scope("Install");
    const auto result = Platform::runShell(Platform::Chain::cut(
        "sh -c " + shq("trap '' HUP; echo $$ > " + shq(pidFile) + "; exec sleep 300")));
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.stop.ranToEnd);
    bool ok = false;
    const qint64 stubborn = readFile(pidFile).trimmed().toLongLong(&ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(processEndsWithin(stubborn, 5000)) << "the step outlived the stop";
}

// A Stop during a command that rewrites what TeX reads lets it run to its
// end, whether it runs as a program or a step of a chain, as its declared
// rule says; the busy window says so meanwhile, and the job goes no further.
// The stand-in holds half-way until the busy window tells the stop, however
// slowly the machine runs it.
TEST(RunShell, AStopDuringACommandThatRewritesWhatTeXReadsTakesEffectAfterIt)
{
    QTemporaryDir bin;
    const QString updmap = bin.filePath("updmap-user");
    const QString release = bin.filePath("release");
    QFile script(updmap);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n: > \"$1\"\nfor i in 1 2 3; do echo $i >> \"$1\"; done\n"
                 "until [ -e " +
                 shq(release).toUtf8() +
                 " ]; do sleep 0.02; done\n"
                 "for i in 4 5 6; do echo $i >> \"$1\"; done\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString out = bin.filePath("out");
    const QString after = bin.filePath("after");
    for (const bool asProgram : {false, true}) {
        SCOPED_TRACE(asProgram ? "a program" : "a step of a chain");
        QFile::remove(out);
        QFile::remove(release);
        StopPresser presser([&out] { return QFile::exists(out); });
        QString stopping;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget());
            if (busy && busy->text().startsWith("Stopping")) {
                stopping = busy->text();
                QFile(release).open(QIODevice::WriteOnly);
            }
        });
        watch.start(20);
        const Platform::BusyRuns busy("Updating the maps");
        const Platform::Chain chain = Platform::Chain::toEnd(shq(updmap) + " " + shq(out))
                                          .andThen(Platform::Chain::cut(": > " + shq(after)));
        const Platform::ProcessResult result =
            asProgram ? Platform::runProgram(updmap, {out}, {}, Platform::kByRunKind,
                                             Platform::ErrorChannel::Merged, {},
                                             Platform::StopRule::RunsToEnd)
                      : Platform::runShell(chain);
        EXPECT_TRUE(result.stopped);
        EXPECT_TRUE(busy.stopped());
        EXPECT_EQ(result.exitCode, 129);
        EXPECT_EQ(readFile(out), "1\n2\n3\n4\n5\n6\n");
        EXPECT_FALSE(QFile::exists(after));
        EXPECT_TRUE(result.stop.ranToEnd);
        EXPECT_TRUE(result.stop.during.startsWith(shq(updmap)));
        EXPECT_TRUE(stopping.startsWith("Stopping after this step, which rewrites files that "
                                        "TeX reads and runs to its end:\n" +
                                        shq(updmap)))
            << stopping.toStdString();
    }
}

// What a program writes is counted up to the limit: one byte past it counts
// as much as many, whether the program ended by itself or had to be ended.
TEST(CountOutput, BytesAreCountedAgainstTheLimit)
{
    constexpr qint64 limit = 1000;
    const struct {
        const char* script;
        bool overLimit;
        qint64 bytes;                // -1: more than the limit
        std::optional<int> exitCode; // none: 0, or killed when still running
        QByteArray errors;
    } cases[] = {
        {"head -c 1000 /dev/zero", false, 1000, 0, ""},
        {"head -c 1001 /dev/zero", true, 1001, std::nullopt, ""},
        // Never ends by itself: its process group is killed.
        {"yes", true, -1, 128 + 9, ""},
        {"printf abc; echo oops >&2; exit 3", false, 3, 3, "oops\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const Platform::OutputCount count =
            Platform::countOutput("/bin/sh", {"-c", c.script}, limit, Platform::kNoTimeout);
        EXPECT_EQ(count.overLimit, c.overLimit);
        if (c.bytes < 0)
            EXPECT_GT(count.bytes, limit);
        else
            EXPECT_EQ(count.bytes, c.bytes);
        // Past the limit, one that ended by itself keeps its status.
        if (c.exitCode)
            EXPECT_EQ(count.exitCode, *c.exitCode);
        EXPECT_EQ(count.errors, c.errors);
    }
    const Platform::OutputCount missing =
        Platform::countOutput("/nonexistent/kernwick-no-such-program", {}, limit);
    EXPECT_EQ(missing.exitCode, 127);
    EXPECT_FALSE(missing.overLimit);
}
