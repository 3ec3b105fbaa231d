// The trace of a crash: a run that ends on a fatal signal is told at the next
// start, once, naming the job log and the kept note; a normal end leaves none.
#include "core/crashnote.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a program's life in a child process that ends on signal, after it has
// begun its note (and opened a job log when one is given). Returns the signal
// that ended the child.
int crashedRun(const QString& notePath, const QString& jobLog, int signal)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (!Module1::beginCrashNote(notePath))
            ::_exit(3);
        if (!jobLog.isEmpty())
            Module1::noteJobLog(jobLog);
        std::raise(signal);
        ::_exit(4); // not reached
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
}

} // namespace

TEST(CrashNote, ACrashIsToldOnceWithItsLogs)
{
    QTemporaryDir dir;
    const QString note = dir.filePath("config/Kernwick crash note.txt");
    QDir().mkpath(dir.filePath("config"));
    const struct {
        const char* name;
        int signal;
        QString jobLog;
        QString expected;
    } cases[] = {
        {"segmentation fault with a job log", SIGSEGV, "/home/ann/Documents/job/logfile.txt",
         "Kernwick ended unexpectedly the last time it ran (signal 11, Segmentation fault). What "
         "it was doing is recorded in the job log /home/ann/Documents/job/logfile.txt and in " +
             note + ".old. Please include them when you report the problem."},
        {"abort without a job log", SIGABRT, "",
         "Kernwick ended unexpectedly the last time it ran (signal 6, Aborted). What it was "
         "doing is recorded in " +
             note + ".old. Please include them when you report the problem."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(crashedRun(note, c.jobLog, c.signal), c.signal);
        EXPECT_EQ(Module1::previousRunEnding(note), c.expected);
        // Told once: the note is gone, its copy kept for the report.
        EXPECT_FALSE(QFile::exists(note));
        EXPECT_TRUE(QFile::exists(note + ".old"));
        EXPECT_EQ(Module1::previousRunEnding(note), "");
    }
}

// Crash after crash, each start keeps the last run's note for the report, in
// place of the one kept before.
TEST(CrashNote, EachStartAfterACrashKeepsThatRunsNote)
{
    QTemporaryDir dir;
    const QString note = dir.filePath("config/Kernwick crash note.txt");
    QDir().mkpath(dir.filePath("config"));
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const QString jobLog = QStringLiteral("/home/ann/Documents/job%1/logfile.txt").arg(run);
        ASSERT_EQ(crashedRun(note, jobLog, SIGSEGV), SIGSEGV);
        EXPECT_TRUE(Module1::previousRunEnding(note).contains(jobLog));
        EXPECT_FALSE(QFile::exists(note));
        QFile kept(note + ".old");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_TRUE(kept.readAll().contains("job log: " + jobLog.toUtf8()));
    }
}

TEST(CrashNote, ANormalEndLeavesNothingToTell)
{
    QTemporaryDir dir;
    const QString note = dir.filePath("Kernwick crash note.txt");
    ASSERT_TRUE(Module1::beginCrashNote(note));
    Module1::noteJobLog("/tmp/job/logfile.txt");
    EXPECT_TRUE(QFile::exists(note)); // while the program runs
    Module1::endCrashNote();
    EXPECT_FALSE(QFile::exists(note));
    EXPECT_EQ(Module1::previousRunEnding(note), "");

    // A run that vanished without a signal (killed outright) says nothing,
    // and its note does not linger.
    QFile stale(note);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("Kernwick started 2026-01-01T10:00:00\njob log: /x/logfile.txt\n");
    stale.close();
    EXPECT_EQ(Module1::previousRunEnding(note), "");
    EXPECT_FALSE(QFile::exists(note));
}
