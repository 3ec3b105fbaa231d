// Measures the program's take of the trees' lock (Platform::takeTreeLock, its
// taker run as every job of the program runs it) on a machine with many
// processes and flock locks against the same take with only the machine's
// own (some 200 processes on a quiet desktop). A take looks for earlier
// holders of the lock whenever the file's mark is not its job's own: for a
// file that another job marked (every take but a job's first) and for a new
// file. It looks at the flock locks of every file system, through the
// processes that took them, so the many should cost it little.
// Not a test; run it by hand:  build/bench_locktake [runs [near]]
//
// The many are 5,000 sleeping processes the bench starts, 2,000 of them
// holding a flock lock each (util-linux's flock, which holds it while its
// sleeping child runs), on a file with a line of text. As on a desktop,
// whose flock locks lie on several file systems, most lie in the temporary
// folder and near of them (a tenth, 200, unless given; all 2,000 at most) on
// the variable tree's own file system. The variable tree lies in /dev/shm
// where there is one, so that the locks the machine's other work takes in
// the temporary folder meanwhile do not count as the bench's.
#include "platform/joblock.h"
#include "platform/shq.h"
#include "platform/treelock.h"
#include "tests/bench/benchkit.h"
#include "tests/bench/bigtree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using BenchKit::fail;
using BenchKit::median;

constexpr int kLockHolders = 2000;      // each a flock process and its sleep
constexpr int kOnTheVariableTree = 200; // of them, those on the variable tree's file system
                                        // unless the second argument says otherwise
constexpr int kSleepers = 1000;         // the rest of the 5,000
constexpr int kTakes = 20;

// The flock lock entries of the machine now.
int flockCount()
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        fail("cannot read /proc/locks");
    return int(locks.readAll().count(" FLOCK "));
}

// The flock lock entries of the machine now on files of the inodes given.
int flockCount(const QSet<qulonglong>& inodes)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        fail("cannot read /proc/locks");
    int count = 0;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // "1: FLOCK  ADVISORY  READ 1234 fe:00:5678 0 EOF"
        const QList<QByteArray> words = line.simplified().split(' ');
        count += words.value(1) == "FLOCK" &&
                 inodes.contains(words.value(5).split(':').value(2).toULongLong());
    }
    return count;
}

// The inodes of the files in folders.
QSet<qulonglong> inodesIn(const QStringList& folders)
{
    QSet<qulonglong> inodes;
    for (const QString& folder : folders) {
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            struct stat file {};
            if (::stat(QFile::encodeName(folder + u'/' + name).constData(), &file) == 0)
                inodes.insert(file.st_ino);
        }
    }
    return inodes;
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
// object: the holders of the locks on files in beside and in near (nearCount
// of them), and the sleepers.
class ManyProcesses {
public:
    ManyProcesses(const QString& beside, const QString& near, int nearCount)
    {
        const QString script =
            QStringLiteral("i=0\n"
                           "while [ $i -lt %1 ]; do\n"
                           "    folder=%3\n"
                           "    [ $i -lt %4 ] && folder=%5\n"
                           "    echo $i > \"$folder/held$i\"\n"
                           "    /usr/bin/flock -s \"$folder/held$i\" /bin/sleep 100000 &\n"
                           "    i=$((i + 1))\n"
                           "done\n"
                           "i=0\n"
                           "while [ $i -lt %2 ]; do /bin/sleep 100000 & i=$((i + 1)); done\n"
                           "echo started\n"
                           "wait\n")
                .arg(kLockHolders)
                .arg(kSleepers)
                .arg(shq(beside))
                .arg(nearCount)
                .arg(shq(near));
        m_starter.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_starter.setStandardInputFile(QProcess::nullDevice());
        m_starter.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        if (!m_starter.waitForStarted(-1))
            fail("cannot start the sleeping processes");
        // All are started, and their locks are the last thing they get.
        if (!m_starter.waitForReadyRead(-1))
            fail("the sleeping processes did not start");
        const QSet<qulonglong> held = inodesIn({beside, near});
        while (flockCount(held) < kLockHolders)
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

// One take of lockFile for a new job, in milliseconds; the lock is let go
// after the timing.
double timedTake(const QString& lockFile)
{
    const QString job = Platform::newJobToken();
    QElapsedTimer timer;
    timer.start();
    const Platform::LockTake take = Platform::takeTreeLock(lockFile, job);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (take.refusal)
        fail("the take was refused", lockFile);
    Platform::releaseTreeLock(lockFile, job, take.fd);
    return ms;
}

// Takes of a file that another job marked and of a new one, in
// milliseconds.
struct Takes {
    std::vector<double> marked;
    std::vector<double> fresh;
};

// Adds runs takes of each kind, alternating.
void addTakes(Takes& takes, const QString& lockFile, int runs)
{
    timedTake(lockFile);
    for (int i = 0; i < runs; ++i) {
        takes.marked.push_back(timedTake(lockFile));
        QFile::remove(lockFile);
        takes.fresh.push_back(timedTake(lockFile));
    }
}

void printMedians(const Takes& takes)
{
    std::printf("%d processes, %d flock locks: take of a file another job marked %.1f ms, "
                "of a new file %.1f ms\n",
                processCount(), flockCount(), median(takes.marked), median(takes.fresh));
    std::fflush(stdout);
}

// A folder for the variable tree: in /dev/shm where there is one.
QString variableTreeBase()
{
    const QString shm = QStringLiteral("/dev/shm");
    return QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchKit::printLoad();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : kTakes;
    const int nearCount =
        argc > 2 ? std::clamp(atoi(argv[2]), 0, kLockHolders) : kOnTheVariableTree;
    QTemporaryDir work;
    QTemporaryDir varBase(variableTreeBase() + QStringLiteral("/bench_locktake-XXXXXX"));
    if (!work.isValid() || !varBase.isValid())
        fail("cannot make the bench's folders");
    const QString lockFile = varBase.filePath(QStringLiteral("texmf-var/.kernwick-lock"));
    const QString beside = work.filePath(QStringLiteral("held"));
    const QString near = varBase.filePath(QStringLiteral("held"));
    if (!QDir().mkpath(beside) || !QDir().mkpath(near))
        fail("cannot make", beside);
    std::printf("variable tree in %s; %d of the %d locks there, the rest in %s\n",
                qPrintable(varBase.path()), nearCount, kLockHolders, qPrintable(work.path()));

    // The takes without the many come before and after those beside them,
    // so that a change of the machine's load meanwhile counts for neither.
    Takes alone;
    addTakes(alone, lockFile, runs / 2);
    Takes crowded;
    {
        const ManyProcesses many(beside, near, nearCount);
        addTakes(crowded, lockFile, runs);
        printMedians(crowded);
    }
    addTakes(alone, lockFile, runs - runs / 2);
    printMedians(alone);
    std::printf("take beside the many processes against without them, ratios: a file another "
                "job marked %.2f, a new file %.2f\n",
                median(crowded.marked) / median(alone.marked),
                median(crowded.fresh) / median(alone.fresh));
    return 0;
}
