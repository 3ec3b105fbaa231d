// Measures a take of the trees' lock (Platform::takeTreeLock and its release,
// as every job and every chain of its own takes it) on a machine with many
// processes against the same take with only the machine's own: a take looks
// through every process's descriptors only when it meets something to
// explain (a new lock file), so the many should cost it nothing. Not a test;
// run it by hand:  build/bench_locktake [runs]
//
// The many are 5,000 sleeping processes the bench starts, 2,000 of them
// holding a flock lock each (util-linux's flock, which holds it while its
// sleeping child runs). A take on a new lock file, which does look through
// them, is timed beside them for comparison.
#include "platform/joblock.h"
#include "platform/shq.h"
#include "platform/treelock.h"
#include "tests/bench/benchkit.h"
#include "tests/bench/bigtree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

using BenchKit::fail;
using BenchKit::median;

constexpr int kLockHolders = 2000; // each a flock process and its sleep
constexpr int kSleepers = 1000;    // the rest of the 5,000
constexpr int kTakes = 20;

// The flock lock entries of the machine now.
int flockCount()
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        fail("cannot read /proc/locks");
    return int(locks.readAll().count(" FLOCK "));
}

int processCount()
{
    int count = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        entry.toInt(&number);
        count += number;
    }
    return count;
}

// The many processes, in a process group of their own that goes with the
// object.
class ManyProcesses {
public:
    explicit ManyProcesses(const QString& folder)
    {
        const int locksBefore = flockCount();
        const QString script =
            QStringLiteral("i=0\n"
                           "while [ $i -lt %1 ]; do\n"
                           "    /usr/bin/flock -s %3/held$i /bin/sleep 100000 &\n"
                           "    i=$((i + 1))\n"
                           "done\n"
                           "i=0\n"
                           "while [ $i -lt %2 ]; do /bin/sleep 100000 & i=$((i + 1)); done\n"
                           "wait\n")
                .arg(kLockHolders)
                .arg(kSleepers)
                .arg(shq(folder));
        m_starter.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_starter.setStandardInputFile(QProcess::nullDevice());
        m_starter.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        if (!m_starter.waitForStarted(-1))
            fail("cannot start the sleeping processes");
        // Their locks are the last thing they get.
        while (flockCount() < locksBefore + kLockHolders)
            QThread::msleep(50);
    }
    ~ManyProcesses()
    {
        ::kill(-static_cast<pid_t>(m_starter.processId()), SIGKILL);
        m_starter.waitForFinished(-1);
    }
    ManyProcesses(const ManyProcesses&) = delete;
    ManyProcesses& operator=(const ManyProcesses&) = delete;

private:
    QProcess m_starter;
};

// One take and release of lockFile for a new job, in milliseconds.
double timedTake(const QString& lockFile)
{
    const QString job = Platform::newJobToken();
    QElapsedTimer timer;
    timer.start();
    const Platform::LockTake take = Platform::takeTreeLock(lockFile, job);
    if (take.refusal)
        fail("the take was refused", lockFile);
    Platform::releaseTreeLock(lockFile, job, take.fd);
    return double(timer.nsecsElapsed()) / 1e6;
}

// The medians of runs takes of an existing lock file and of a new one.
struct Figures {
    double existing;
    double fresh;
};
Figures timedTakes(const QString& lockFile, int runs)
{
    std::vector<double> existing;
    std::vector<double> fresh;
    timedTake(lockFile);
    for (int i = 0; i < runs; ++i) {
        existing.push_back(timedTake(lockFile));
        QFile::remove(lockFile);
        fresh.push_back(timedTake(lockFile));
    }
    return {median(existing), median(fresh)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchKit::printLoad();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : kTakes;
    QTemporaryDir work;
    const QString lockFile = work.filePath(QStringLiteral("var/texmf-var/.kernwick-lock"));
    if (!QDir().mkpath(work.filePath(QStringLiteral("held"))))
        fail("cannot make", work.filePath(QStringLiteral("held")));

    const int few = processCount();
    const Figures alone = timedTakes(lockFile, runs);
    std::printf("%d processes, %d flock locks: take %.1f ms, take of a new file %.1f ms\n", few,
                flockCount(), alone.existing, alone.fresh);
    const ManyProcesses many(work.filePath(QStringLiteral("held")));
    const Figures beside = timedTakes(lockFile, runs);
    std::printf("%d processes, %d flock locks: take %.1f ms, take of a new file %.1f ms\n",
                processCount(), flockCount(), beside.existing, beside.fresh);
    std::printf("take beside the many processes against without them: ratio %.2f\n",
                beside.existing / alone.existing);
    return 0;
}
