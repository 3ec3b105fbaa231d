// The runners and the shell quoting they rely on.
#include "platform/busywindow.h"
#include "platform/process.h"
#include "platform/shq.h"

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

// True once the process has gone or is only a zombie waiting to be reaped.
bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    const qsizetype nameEnd = fields.lastIndexOf(')');
    return nameEnd > 0 && fields.at(nameEnd + 2) == 'Z';
}

bool waitUntilGone(qint64 pid, int ms)
{
    for (int waited = 0; waited < ms; waited += 50) {
        if (processGone(pid))
            return true;
        QThread::msleep(50);
    }
    return processGone(pid);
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
        const auto result =
            Platform::runShell("cd " + shq(dir.path()) + " && printf %s " + shq(text));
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
    const auto result =
        Platform::runShell("cd " + shq(dir.path()) + " && printf '[%s]' " + shqJoin(words));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(result.output), "[" + words.join("][") + "]");
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "a joined word ran as a command";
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
        const auto result = Platform::runShell(c.command);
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
    const auto result = Platform::runShell("sleep 30 & echo $!; sleep 30", 500);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(result.timedOut);
    EXPECT_NE(result.exitCode, 0);

    bool ok = false;
    const qint64 background = result.output.trimmed().toLongLong(&ok);
    ASSERT_TRUE(ok) << result.output.toStdString();
    EXPECT_TRUE(waitUntilGone(background, 5000)) << "the background sleep outlived the time-out";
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
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        QCoreApplication::processEvents();
        EXPECT_TRUE(fired);
    }
    const Platform::BusyRuns scope("Test");
    const auto late = Platform::runShell("sleep 5", 300);
    EXPECT_TRUE(late.timedOut);
    EXPECT_NE(late.exitCode, 0);
}
