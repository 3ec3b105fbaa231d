// The lock held by a job as a whole: taken before the job writes, joined by
// every chain of the job, and held until the last of them has ended.
#include "platform/busywindow.h"
#include "platform/joblock.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "platform/treelock.h"
#include "tests/kit/eventwait.h"
#include "tests/kit/otherjob.h"
#include "tests/kit/treelocks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using Platform::Chain;
using Platform::JobLock;
using Platform::LockRefusal;
using Platform::TreeWriter;

namespace {

// The user's variable tree in a work folder, for as long as the object lives.
struct UserTrees {
    QTemporaryDir work;
    QString userVar = work.filePath("home/texmf-var");
    VariableTrees trees{work.filePath("sys/texmf-var"), userVar};
    QString lockFile() const { return Platform::treeLockFile(TreeWriter::User); }
};

// How another job of its own (another instance of the program) fares with the
// lock now; a take it gets is let go at once.
std::optional<LockRefusal> otherJobsTake(const QString& lockFile)
{
    const QString job = Platform::newJobToken();
    const Platform::LockTake take = Platform::takeTreeLock(lockFile, job);
    if (take.fd >= 0)
        Platform::releaseTreeLock(lockFile, job, take.fd);
    return take.refusal;
}

} // namespace

// A job holds the lock from its start: its own chains run, joining it, and
// so does a job nested in it; another job is refused meanwhile. A chain of
// the job that outlives the program's part of it (a terminal's, say) keeps
// the lock until it ends; then the lock is free.
TEST(JobLock, IsHeldByTheJobAndEveryChainOfItUntilTheLastEnds)
{
    const UserTrees trees;
    const QString out = trees.work.filePath("out");
    const QString held = trees.work.filePath("held");
    const QString release = trees.work.filePath("release");
    QProcess lateChain;
    {
        const JobLock job(TreeWriter::User);
        ASSERT_TRUE(job.held());
        EXPECT_EQ(otherJobsTake(trees.lockFile()), LockRefusal::Held);
        const JobLock nested(TreeWriter::User);
        EXPECT_TRUE(nested.held());
        const Platform::ProcessResult own = Platform::runShell(
            Chain::toEnd("echo own >> " + shq(out)), Platform::kByRunKind, {}, TreeWriter::User);
        EXPECT_EQ(own.exitCode, 0);
        EXPECT_EQ(own.lockRefusal, std::nullopt);

        // A chain of the job that the program does not wait for.
        const Platform::ChainFiles files{
            trees.work.filePath("step"),
            trees.work.filePath("stopped"),
            {},
            {},
            Platform::chainLock(TreeWriter::User, trees.work.filePath("refusal"))};
        lateChain.setStandardInputFile(QProcess::nullDevice());
        lateChain.start(
            "/bin/sh",
            {"-c", Platform::chainScript(Chain::toEnd(": > " + shq(held) + "; until [ -e " +
                                                      shq(release) + " ]; do sleep 0.02; done"),
                                         files)});
        ASSERT_TRUE(waitForEvent([&held] { return QFileInfo::exists(held); }));
    }
    EXPECT_EQ(otherJobsTake(trees.lockFile()), LockRefusal::Held) << "the job's last chain runs";
    QFile(release).open(QIODevice::WriteOnly);
    ASSERT_TRUE(processFinishes(lateChain, "the late chain"));
    EXPECT_EQ(lateChain.exitCode(), 0);
    EXPECT_TRUE(waitForEvent([&trees] { return lockFree(trees.lockFile()); }));
    EXPECT_EQ(otherJobsTake(trees.lockFile()), std::nullopt);
    EXPECT_EQ(QFile(out).size(), 4);
}

// A release that was killed leaves the program's own anchor in the mark of
// its last job: the program's next job still gets the lock, as the program
// takes for one job at a time (another program's job would be refused while
// that anchor lives).
TEST(JobLock, AKilledReleaseDoesNotHoldTheProgramsNextJobOut)
{
    const UserTrees trees;
    ASSERT_TRUE(QDir().mkpath(trees.userVar));
    const Platform::LockTake first = Platform::takeTreeLock(trees.lockFile(), "first");
    ASSERT_EQ(first.refusal, std::nullopt);
    // Its release was killed before it blanked the anchor.
    ::close(first.fd);
    const JobLock next(TreeWriter::User);
    EXPECT_EQ(next.refusal(), std::nullopt);
}

// A job that finds the lock held by another job, or in a folder others may
// write to, holds nothing, and says which; trees without a known variable tree have no lock
// to take.
TEST(JobLock, IsRefusedWhileAnotherJobHoldsItOrWhereItCannotBeMade)
{
    {
        const UserTrees trees;
        ASSERT_TRUE(QDir().mkpath(trees.userVar));
        const OtherJob other(trees.lockFile());
        const JobLock job(TreeWriter::User);
        EXPECT_EQ(job.refusal(), LockRefusal::Held);
        EXPECT_EQ(JobLock::token(TreeWriter::User), "");
    }
    {
        const UserTrees trees;
        ASSERT_TRUE(QDir().mkpath(trees.userVar));
        QFile::setPermissions(trees.userVar, QFileDevice::Permissions(0x7777));
        const JobLock job(TreeWriter::User);
        ASSERT_EQ(job.refusal(), LockRefusal::Unsafe);
        EXPECT_EQ(job.refusal()->detail, trees.userVar);
        EXPECT_FALSE(QFileInfo::exists(trees.lockFile()));
    }
    Platform::setVariableTrees({}, {});
    const JobLock none(TreeWriter::User);
    EXPECT_TRUE(none.held());
}

// The take runs with the event loop running, under the busy window, which
// names what the job waits for: the windows paint on. Here the take finds
// another take holding the lock alone for a moment, and waits until a timer
// of the event loop lets it go; it fires while the busy window names the
// wait and before it offers Stop, which it does only once a take has waited
// for a while. (A take that held the event loop up while it waited would run
// the timer only once it offered Stop.)
TEST(JobLock, TheEventLoopRunsWhileTheTakeWaits)
{
    const UserTrees trees;
    ASSERT_TRUE(QDir().mkpath(trees.userVar));
    const QStringList preparing = Platform::lockPreparingCommand(trees.lockFile());
    ASSERT_EQ(QProcess::execute(preparing.first(), preparing.mid(1)), Platform::kLockTaken);
    int alone = ::open(QFile::encodeName(trees.lockFile()).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(alone, 0);
    ASSERT_EQ(::flock(alone, LOCK_EX), 0);

    QString shown;
    bool stopOffered = false;
    const auto letGo = [&alone] {
        if (alone >= 0)
            ::close(alone);
        alone = -1;
    };
    EventWatch watch(
        [&] {
            auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget());
            if (!busy)
                return false;
            shown = busy->text();
            stopOffered = busy->findChild<QPushButton*>()->isVisible();
            letGo();
            return true;
        },
        letGo, "the busy window of the take's wait");
    const JobLock job(TreeWriter::User);
    if (alone >= 0)
        ::close(alone);
    EXPECT_TRUE(job.held());
    EXPECT_EQ(shown, "Waiting for the lock of the trees that the job writes.");
    EXPECT_FALSE(stopOffered);
}
