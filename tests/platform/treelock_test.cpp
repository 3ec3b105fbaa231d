// The lock that keeps one job at a time writing a tree, across instances of
// the program and users: another instance stands in as handover_probe, and
// another user as the user nobody (65534), which root can become.
#include "platform/chainscript.h"
#include "platform/joblock.h"
#include "platform/lockrefusaltext.h"
#include "platform/privileged.h"
#include "platform/process.h"
#include "platform/processtree.h"
#include "platform/shq.h"
#include "platform/treelock.h"
#include "tests/kit/asotheruser.h"
#include "tests/kit/eventwait.h"
#include "tests/kit/faketerminal.h"
#include "tests/kit/processend.h"
#include "tests/kit/treelocks.h"
#include "tests/kit/treemodes.h"
#include "tests/kit/umask.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using Platform::Chain;
using Platform::ChainLock;
using Platform::LockRefusal;
using Platform::StopRule;
using Platform::TreeWriter;

namespace {

constexpr uid_t kOtherUser = 65534;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& text, bool executable = false)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    if (executable)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A step that writes its chain's process id to held, holds until release
// exists, then adds "first" to out.
QString holdingStep(const QString& held, const QString& release, const QString& out)
{
    return "echo $$ > " + shq(held) + "; until [ -e " + shq(release) +
           " ]; do sleep 0.02; done; echo first >> " + shq(out);
}

// The process id a holding step wrote, once it has.
qint64 heldBy(const QString& held)
{
    EXPECT_TRUE(waitForEvent([&held] { return readFile(held).endsWith('\n'); }));
    return readFile(held).trimmed().toLongLong();
}

// The parent of a process, from /proc.
qint64 parentOf(qint64 pid)
{
    const QByteArray status = readFile(QString("/proc/%1/status").arg(pid));
    const qsizetype at = status.indexOf("\nPPid:");
    return at < 0 ? 0 : status.mid(at + 6).trimmed().split('\n').value(0).toLongLong();
}

// A chain script started in a process group of its own, as a chain of its
// own job runs (also one whose program has gone); edited by edit, when given.
class ChainRun {
public:
    ChainRun(const QString& folder, const Chain& chain, const ChainLock& lock,
             const std::function<QString(QString)>& edit = {})
        : m_files{folder + "/step", folder + "/stopped", folder + "/status", folder + "/pid", lock}
    {
        const QString script = Platform::chainScript(chain, m_files);
        m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_process.setStandardInputFile(QProcess::nullDevice());
        m_process.start("/bin/sh", {"-c", edit ? edit(script) : script});
        EXPECT_TRUE(m_process.waitForStarted(-1));
        m_group = static_cast<pid_t>(m_process.processId());
    }
    // Whatever of the chain's group still runs goes with it, also the steps
    // of a script that was killed.
    ~ChainRun()
    {
        if (m_group > 0)
            ::kill(-m_group, SIGKILL);
        m_process.waitForFinished(-1);
    }
    ChainRun(const ChainRun&) = delete;
    ChainRun& operator=(const ChainRun&) = delete;

    // The chain's status once it has ended; a chain that does not end
    // within the tests' bound fails the test (and is killed).
    int status()
    {
        EXPECT_TRUE(m_process.waitForFinished(kEventWaitMs)) << "the chain did not end";
        if (m_process.state() != QProcess::NotRunning)
            killAll();
        return m_process.exitCode();
    }
    // Kills the chain script alone: its steps run on.
    void killScript()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
        m_process.waitForFinished(-1);
    }
    // Hangs the chain script up, as the program's Stop does.
    void hangUp() const { ::kill(static_cast<pid_t>(m_process.processId()), SIGHUP); }
    std::optional<LockRefusal> refusal() const
    {
        return Platform::readLockRefusal(m_files.lock.refusal);
    }
    // Kills the chain with every process of its group.
    void killAll()
    {
        if (m_group > 0)
            ::kill(-m_group, SIGKILL);
        m_process.waitForFinished(-1);
    }

private:
    Platform::ChainFiles m_files;
    QProcess m_process;
    pid_t m_group = 0; // the chain script's process group, which its steps share
};

// The holders that keep lockFile for chains whose rights are not its
// writers', from /proc.
QList<qint64> holdersOf(const QString& lockFile)
{
    QList<qint64> holders;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        const QList<QByteArray> words = readFile("/proc/" + pid + "/cmdline").split('\0');
        const qsizetype mode = words.indexOf("hold");
        if (mode > 0 && words.value(mode + 1) == lockFile.toUtf8())
            holders << pid.toLongLong();
    }
    return holders;
}

// Another instance of the program handing one step over (see
// tests/platform/probe/handoverprobe.cpp).
class OtherInstance {
public:
    OtherInstance(const QString& way, const QString& systemVar, const QString& userVar,
                  const QString& text)
    {
        m_process.setStandardInputFile(QProcess::nullDevice());
        m_process.start(KERNWICK_HANDOVER_PROBE, {way, systemVar, userVar, text});
        EXPECT_TRUE(m_process.waitForStarted(-1));
    }
    ~OtherInstance()
    {
        m_process.kill();
        m_process.waitForFinished(-1);
    }
    OtherInstance(const OtherInstance&) = delete;
    OtherInstance& operator=(const OtherInstance&) = delete;

    qint64 pid() const { return m_process.processId(); }
    // "outcome status" as the instance printed it when its hand-over ended.
    QByteArray outcome()
    {
        EXPECT_TRUE(m_process.waitForFinished(kEventWaitMs)) << "the other instance did not end";
        return m_process.readAllStandardOutput().trimmed();
    }

private:
    QProcess m_process;
};

// The chain of another instance that was killed with its wrapper: it runs on
// from its script's folder, which nothing removes once it has ended (the
// instance would have, and a hand-over with rights makes it in the shared
// temporary folder, as root). On destruction the chain is ended should it
// still run (a case that failed before releasing it), and the folder goes.
class OrphanedChain {
public:
    explicit OrphanedChain(qint64 chain) : m_chain(chain)
    {
        // "/bin/sh FOLDER/commands.sh"
        const QList<QByteArray> words =
            readFile(QString("/proc/%1/cmdline").arg(chain)).split('\0');
        const QString folder = QFileInfo(QString::fromLocal8Bit(words.value(1))).path();
        const QString parent = QFileInfo(folder).path();
        const bool temporary = parent == "/tmp" || parent == QDir::tempPath();
        EXPECT_TRUE(temporary) << "the chain runs no script of a temporary folder: "
                               << folder.toStdString();
        if (temporary)
            m_folder = folder;
    }
    ~OrphanedChain()
    {
        if (!processGone(m_chain))
            Platform::endProcesses(QList<qint64>{m_chain} + Platform::descendantProcesses(m_chain),
                                   1000);
        if (!m_folder.isEmpty())
            QDir(m_folder).removeRecursively();
    }
    OrphanedChain(const OrphanedChain&) = delete;
    OrphanedChain& operator=(const OrphanedChain&) = delete;

private:
    qint64 m_chain;
    QString m_folder;
};

QByteArray printed(HandOver outcome, int status)
{
    return QByteArray::number(static_cast<int>(outcome)) + ' ' + QByteArray::number(status);
}

// A work folder whose variable trees the platform is told of, and the files
// through which a chain held by holdingStep talks with the test.
struct HoldingWork {
    QTemporaryDir work;
    QString systemVar = work.filePath("trees/texmf-var");
    QString userVar = work.filePath("home/.texlive2022/texmf-var");
    VariableTrees trees{systemVar, userVar};
    QString held = work.filePath("held");
    QString release = work.filePath("release");
    QString out = work.filePath("out");
};

} // namespace

// Only absolute variable trees hold a lock, inside the tree itself: a
// relative or unknown one holds none (it would name a file of whatever folder
// the chain runs in).
TEST(TreeLock, LiesInTheVariableTreeOfTheTreesWritten)
{
    {
        const VariableTrees trees("/var/lib/texmf/", "/home/ann/.texlive2022/texmf-var");
        EXPECT_EQ(Platform::treeLockFile(TreeWriter::System), "/var/lib/texmf/.kernwick-lock");
        EXPECT_EQ(Platform::treeLockFile(TreeWriter::User),
                  "/home/ann/.texlive2022/texmf-var/.kernwick-lock");
    }
    const VariableTrees unknown("texmf-var", "");
    EXPECT_EQ(Platform::treeLockFile(TreeWriter::System), "");
    EXPECT_EQ(Platform::treeLockFile(TreeWriter::User), "");
}

// A chain whose steps ask for administrator rights holds the system trees'
// lock, through sudo where the steps run through it; one that asks for none
// holds the user's own where it writes them: a step that runs to its end, or
// any step of a job that holds their lock. TeX runs in a work folder (steps
// that may be cut, outside such a job) write no tree and hold no lock.
TEST(TreeLock, ATerminalChainTakesTheLockOfTheTreesItWrites)
{
    const QTemporaryDir work;
    const VariableTrees trees(work.filePath("trees/texmf-var"), work.filePath("home/texmf-var"));
    const Chain system{{"/usr/bin/sudo mktexlsr", Platform::StopRule::RunsToEnd}};
    const Chain personal = Chain::toEnd("updmap-user");
    const Chain texRun = Chain::cut("cd work && tex driver.tex");
    const struct {
        const char* name;
        Chain chain;
        bool root;
        bool inAJob;
        std::optional<TreeWriter> writer;
        QString rights;
    } cases[] = {
        {"a user's rights", system, false, false, TreeWriter::System, "/usr/bin/sudo"},
        {"root's rights", system, true, false, TreeWriter::System, ""},
        {"a user's own", personal, false, false, TreeWriter::User, ""},
        {"root's own", personal, true, false, TreeWriter::User, ""},
        {"a TeX run", texRun, false, false, std::nullopt, ""},
        {"a TeX run of a job that writes the user's trees", texRun, false, true, TreeWriter::User,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Platform::JobLock> job;
        if (c.inAJob)
            ASSERT_TRUE(job.emplace(TreeWriter::User).held());
        const Platform::TerminalPlan plan = Platform::terminalPlan(c.chain, c.root, true);
        EXPECT_EQ(plan.writer, c.writer);
        EXPECT_EQ(plan.lockRights, c.rights);
    }
}

// While another instance of the program runs a chain on the trees, a
// hand-over on the same trees runs none of its steps and says that another
// job runs: also once that instance and the wrapper of its chain were
// killed, while the chain runs on. Once the chain has ended, the next one
// runs. With administrator rights, in a terminal with them, and in a
// terminal or the program with the user's own.
TEST(TreeLock, ASecondProgramRunsNothingWhileTheFirstsChainRuns)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "would ask pkexec or sudo for authentication";
    enum class Second { Run, Terminal, Program };
    const struct {
        const char* name;
        const char* way;   // how the other instance hands its chain over
        const char* sudo;  // what begins the steps
        TreeWriter writer; // the trees both chains write
        Second second;     // how this program hands its chain over
    } cases[] = {
        {"with rights", "run", "", TreeWriter::System, Second::Run},
        {"in a terminal, with rights", "terminal", "/usr/bin/sudo true; ", TreeWriter::System,
         Second::Terminal},
        {"a terminal's and this program's own", "terminal", "", TreeWriter::User, Second::Program},
        {"the user's own in a terminal", "terminal", "", TreeWriter::User, Second::Terminal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTerminal terminal;
        const HoldingWork job;
        const QString second = c.sudo + QString("echo second >> ") + shq(job.out);
        const auto handOver = [&] {
            switch (c.second) {
            case Second::Run:
                return Privileged::instance().run(Chain::cut(second));
            case Second::Terminal:
                return Privileged::instance().terminal(Chain::toEnd(second));
            case Second::Program: {
                const Platform::ProcessResult run = Platform::runShell(
                    Chain::cut(second), Platform::kByRunKind, {}, TreeWriter::User);
                return HandOverResult{run.exitCode, run.lockRefusal == LockRefusal::Held
                                                        ? HandOver::AnotherRuns
                                                        : HandOver::Ran};
            }
            }
            return HandOverResult{};
        };

        OtherInstance first(c.way, job.systemVar, job.userVar,
                            c.sudo + holdingStep(job.held, job.release, job.out));
        const qint64 chain = heldBy(job.held);
        ASSERT_GT(chain, 0);
        const HandOverResult whileRunning = handOver();
        EXPECT_EQ(whileRunning.outcome, HandOver::AnotherRuns);
        EXPECT_EQ(whileRunning.status, 127);

        // The instance and the wrapper of its chain are killed; the chain runs on.
        const qint64 wrapper = parentOf(chain);
        ASSERT_GT(wrapper, 1);
        const OrphanedChain orphan(chain);
        ::kill(static_cast<pid_t>(first.pid()), SIGKILL);
        ::kill(static_cast<pid_t>(wrapper), SIGKILL);
        EXPECT_TRUE(waitForEvent([wrapper] { return processGone(wrapper); }));
        ASSERT_FALSE(processGone(chain));
        const HandOverResult afterTheKill = handOver();
        EXPECT_EQ(afterTheKill.outcome, HandOver::AnotherRuns);
        EXPECT_EQ(readFile(job.out), "") << "a second chain ran beside the first";

        writeFile(job.release, "");
        EXPECT_TRUE(waitForEvent([chain] { return processGone(chain); }));
        const HandOverResult afterTheEnd = handOver();
        EXPECT_EQ(afterTheEnd.outcome, HandOver::Ran);
        EXPECT_EQ(afterTheEnd.status, 0);
        EXPECT_EQ(readFile(job.out), "first\nsecond\n");
        EXPECT_TRUE(QFile::exists(Platform::treeLockFile(c.writer)));
    }
}

// The other instance is told too: its chain runs nothing while this
// program's runs.
TEST(TreeLock, TheOtherProgramIsToldThatAnotherJobRuns)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "would ask pkexec for authentication";
    const HoldingWork job;
    const QString late = job.work.filePath("late");
    QByteArray told;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!told.isEmpty() || !readFile(job.held).endsWith('\n'))
            return;
        OtherInstance other("run", job.systemVar, job.userVar, "echo other > " + shq(late));
        told = other.outcome();
        writeFile(job.release, "");
    });
    watch.start(20);
    const HandOverResult result =
        Privileged::instance().run(Chain::cut(holdingStep(job.held, job.release, job.out)));
    watch.stop();
    EXPECT_EQ(result.outcome, HandOver::Ran);
    EXPECT_EQ(told, printed(HandOver::AnotherRuns, 127));
    EXPECT_FALSE(QFile::exists(late)) << "the other instance's chain ran";
    EXPECT_EQ(readFile(job.out), "first\n");
}

namespace {

// Runs chain as a chain script as the user nobody would, holding the system
// trees' lock; why it ran no step.
std::optional<LockRefusal> refusalToTheOtherUser(const QString& folder, const Chain& chain)
{
    const Platform::ChainFiles files{
        folder + "/step",
        folder + "/stopped",
        folder + "/status",
        folder + "/pid",
        {Platform::treeLockFile(TreeWriter::System), folder + "/refusal"}};
    QProcess process;
    process.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
            ::_exit(99);
    });
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(folder);
    process.start("/bin/sh", {"-c", Platform::chainScript(chain, files)});
    process.waitForFinished(-1);
    EXPECT_EQ(process.exitCode(), 127) << "the other user's chain";
    return Platform::readLockRefusal(files.lock.refusal);
}

} // namespace

// Another user can take the system trees' lock neither before root made it
// nor after: the folder is made with a tree's modes, the file owner-only,
// whatever the umask; and a file this user could not open is no lock either.
TEST(TreeLock, AnotherUserCannotTakeIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    QTemporaryDir work;
    ASSERT_EQ(::chmod(work.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_TRUE(QDir().mkpath(work.filePath("trees")));
    const QString otherFiles = work.filePath("other");
    ASSERT_TRUE(QDir().mkpath(otherFiles));
    ASSERT_EQ(::chmod(otherFiles.toLocal8Bit().constData(), 0777), 0);
    const QString systemVar = work.filePath("trees/texmf-var");
    const QString userVar = work.filePath("home/texmf-var");
    const VariableTrees trees(systemVar, userVar);
    const QString lockFile = Platform::treeLockFile(TreeWriter::System);
    const QString out = otherFiles + "/out";
    const Chain otherChain = Chain::cut("echo other >> " + shq(out));

    EXPECT_EQ(refusalToTheOtherUser(otherFiles, otherChain), LockRefusal::Unmade);
    EXPECT_FALSE(QFileInfo::exists(systemVar));

    {
        // The system trees' chain and the user's own (which no wrapper sets a umask for).
        const Umask restrictive(077);
        const HandOverResult root = Privileged::instance().run(Chain::cut("true"));
        EXPECT_EQ(root.outcome, HandOver::Ran);
        const Platform::ProcessResult own =
            Platform::runShell(Chain::cut("true"), Platform::kByRunKind, {}, TreeWriter::User);
        EXPECT_EQ(own.lockRefusal, std::nullopt);
    }
    for (const QString& tree : {systemVar, userVar}) {
        SCOPED_TRACE(tree.toStdString());
        struct stat folder {};
        ASSERT_EQ(::stat(tree.toLocal8Bit().constData(), &folder), 0);
        EXPECT_EQ(folder.st_mode & 07777, 0755u);
        struct stat lock {};
        ASSERT_EQ(::stat((tree + "/.kernwick-lock").toLocal8Bit().constData(), &lock), 0);
        EXPECT_EQ(lock.st_mode & 07777, 0600u);
        EXPECT_EQ(lock.st_uid, 0u);
    }
    {
        AsOtherUser other;
        const int fd = ::open(lockFile.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        const int error = errno;
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(error, EACCES);
    }
    EXPECT_EQ(refusalToTheOtherUser(otherFiles, otherChain), LockRefusal::Unmade);
    EXPECT_FALSE(QFile::exists(out)) << "the other user's chain ran";
}

namespace {

// A file's mode, owner and contents, to tell that nothing changed it.
QString fileState(const QString& path)
{
    struct stat info {};
    if (::lstat(path.toLocal8Bit().constData(), &info) != 0)
        return "missing";
    const QString state = QString("%1 %2 ").arg(info.st_mode, 0, 8).arg(info.st_uid);
    // A pipe's reader would wait for a writer.
    return S_ISREG(info.st_mode) ? state + readFile(path) : state;
}

// The access ACL of path: its owner, group and others as its mode has them,
// and the user who may write as well (with a mask that lets them).
bool giveWriteAccess(const QString& path, uid_t user)
{
    struct Entry {
        quint16 tag;
        quint16 perm;
        quint32 id;
    };
    const Entry entries[] = {
        {0x01, 7, 0xffffffff}, // the owner
        {0x02, 7, user},       // the user who may write
        {0x04, 5, 0xffffffff}, // the group
        {0x10, 7, 0xffffffff}, // the mask
        {0x20, 5, 0xffffffff}, // others
    };
    QByteArray acl("\x02\0\0\0", 4);
    for (const Entry& entry : entries)
        acl.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    return ::setxattr(path.toLocal8Bit().constData(), "system.posix_acl_access", acl.constData(),
                      acl.size(), 0) == 0;
}

} // namespace

// A lock that anyone but its taker (and root) could have made, swapped or
// opened is none: in a folder that another user or group may write to
// (by its mode or an ACL) or that another user owns; a link, a pipe or
// another user's file in the lock's place. The chain runs nothing, says that
// the lock could not be made, and changes nothing outside the folder: a link
// is not followed, a pipe does not hold the take up.
TEST(TreeLock, ALockOthersCouldHoldIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    const struct {
        const char* name;
        std::function<void(const QString& folder, const QString& lock, const QString& outside)> lay;
    } cases[] = {
        {"a folder every user writes to",
         [](const QString& folder, const QString&, const QString&) {
             ::chmod(folder.toLocal8Bit().constData(), 01777);
         }},
        {"a folder its group writes to",
         [](const QString& folder, const QString&, const QString&) {
             ::chown(folder.toLocal8Bit().constData(), 0, kOtherUser);
             ::chmod(folder.toLocal8Bit().constData(), 0775);
         }},
        {"a folder another user may write to by its ACL",
         [](const QString& folder, const QString&, const QString&) {
             // Without ACLs in the file system, a folder every user writes to
             // stands in.
             if (!giveWriteAccess(folder, kOtherUser)) {
                 ASSERT_EQ(errno, EOPNOTSUPP) << "the ACL could not be set";
                 ::chmod(folder.toLocal8Bit().constData(), 0777);
             }
         }},
        {"a folder of another user",
         [](const QString& folder, const QString&, const QString&) {
             ::chown(folder.toLocal8Bit().constData(), kOtherUser, kOtherUser);
         }},
        {"another user's file",
         [](const QString&, const QString& lock, const QString&) {
             writeFile(lock, "");
             ::chown(lock.toLocal8Bit().constData(), kOtherUser, kOtherUser);
         }},
        {"a link to a file of root's",
         [](const QString&, const QString& lock, const QString& outside) {
             writeFile(outside, "root's own\n");
             ::chmod(outside.toLocal8Bit().constData(), 0644);
             QFile::link(outside, lock);
         }},
        {"a link to a file to be made", [](const QString&, const QString& lock,
                                           const QString& outside) { QFile::link(outside, lock); }},
        {"a pipe", [](const QString&, const QString& lock,
                      const QString&) { ::mkfifo(lock.toLocal8Bit().constData(), 0600); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        const QString systemVar = work.filePath("trees/texmf-var");
        ASSERT_TRUE(QDir().mkpath(systemVar));
        ASSERT_TRUE(QDir().mkpath(work.filePath("outside")));
        const QString outside = work.filePath("outside/file");
        const VariableTrees trees(systemVar, work.filePath("home/texmf-var"));
        const QString lock = Platform::treeLockFile(TreeWriter::System);
        c.lay(systemVar, lock, outside);
        const QString outsideBefore = fileState(outside);
        const QString lockBefore = fileState(lock);
        const QString out = work.filePath("out");
        const HandOverResult result =
            Privileged::instance().run(Chain::cut("echo ran > " + shq(out)));
        EXPECT_EQ(result.outcome, HandOver::NoLock);
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_EQ(fileState(outside), outsideBefore) << "changed through the lock's place";
        EXPECT_EQ(fileState(lock), lockBefore);
    }
}

// A take that waits (the rights asking for a password nobody types) ends
// with the chain when the user stops it, the taker with it: no step runs, and
// the chain tells a stop before its first step. The taker ends on the stop's
// signal at once; a stop that leaves it fails the test within a bound that a
// machine four times as busy as it has cores keeps well, not after the long
// wait for the chain that the taker would hold up.
TEST(TreeLock, AStopWhileTheLockIsTakenEndsTheChain)
{
    constexpr int kSignalledEndMs = 30000;
    QTemporaryDir work;
    const QString asking = work.filePath("asking");
    const QString rights = work.filePath("rights");
    writeFile(rights,
              "#!/bin/sh\necho $$ > " + shq(asking).toUtf8() + "\nwhile :; do sleep 0.05; done\n",
              true);
    const QString out = work.filePath("out");
    ChainRun chain(
        work.path(), Chain::cut("echo ran > " + shq(out)),
        {work.filePath("trees/texmf-var/.kernwick-lock"), work.filePath("refusal"), rights});
    ASSERT_TRUE(waitForEvent([&asking] { return readFile(asking).endsWith('\n'); }));
    const qint64 taker = readFile(asking).trimmed().toLongLong();
    chain.hangUp();
    ASSERT_TRUE(processEndsWithin(taker, kSignalledEndMs)) << "the take goes on";
    EXPECT_EQ(chain.status(), 129);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(chain.refusal(), std::nullopt);
    const std::optional<Platform::StopReport> stop =
        Platform::readStopReport(work.filePath("stopped"));
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->during, "");
}

// The lock stays held while any step of the chain runs, whatever its rule,
// also once the chain script itself was killed (and its lock file moved
// away): by the step's own processes, and by the command that a step's
// rights run (a stand-in for sudo, which passes none of the chain's
// descriptors on), which takes it again. A second job is refused until the
// step has ended, and told which process holds it, now that its job's chain
// has gone; then it runs.
TEST(TreeLock, HeldWhileAStepRunsAfterItsChainScriptWasKilled)
{
    QTemporaryDir work;
    const QString rights = work.filePath("rights");
    writeFile(rights, "#!/bin/sh\nexec 8<&- 9<&-\nexec \"$@\"\n", true);
    const QString lockFile = work.filePath("trees/texmf-var/.kernwick-lock");
    const struct {
        const char* name;
        StopRule rule;
        bool withRights;
        bool fileMoved = false; // the lock file is moved away too
    } cases[] = {
        {"a step that may be cut", StopRule::Cut, false},
        {"a step that runs to its end", StopRule::RunsToEnd, false},
        {"a step that puts files in place", StopRule::Commits, false},
        {"a step with rights that runs to its end", StopRule::RunsToEnd, true},
        {"a step with rights that puts files in place", StopRule::Commits, true},
        {"a step whose lock file was moved", StopRule::RunsToEnd, false, true},
        {"a step with rights whose lock file was moved", StopRule::RunsToEnd, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir files;
        for (const char* chain : {"1", "2", "3"})
            ASSERT_TRUE(QDir().mkpath(files.filePath(chain)));
        const QString held = files.filePath("held");
        const QString out = files.filePath("out");
        const QString holding = holdingStep(held, files.filePath("release"), out);
        // A process of its own, whose process id the step tells.
        const QString step =
            (c.withRights ? rights + ' ' : QString()) + "/bin/sh -c " + shq(holding);
        ChainRun first(files.filePath("1"), {{step, c.rule}},
                       {lockFile, files.filePath("1/refusal"), c.withRights ? rights : ""});
        const qint64 stepPid = heldBy(held);
        ASSERT_GT(stepPid, 0);
        first.killScript();
        // The holder that the rights started goes too, as the OOM killer may
        // end it.
        for (const qint64 holder : holdersOf(lockFile))
            ::kill(static_cast<pid_t>(holder), SIGKILL);
        ASSERT_FALSE(processGone(stepPid));
        if (c.fileMoved)
            ASSERT_TRUE(QFile::rename(lockFile, files.filePath("moved-lock")));

        ChainRun second(files.filePath("2"), Chain::cut("echo second >> " + shq(out)),
                        {lockFile, files.filePath("2/refusal")});
        EXPECT_EQ(second.status(), 127);
        const std::optional<LockRefusal> refusal = second.refusal();
        ASSERT_EQ(refusal, LockRefusal::Leftover);
        EXPECT_TRUE(refusal->detail.contains(QString("%1 /bin/sh -c ").arg(stepPid)))
            << refusal->detail.toStdString();

        writeFile(files.filePath("release"), "");
        EXPECT_TRUE(waitForEvent([stepPid] { return processGone(stepPid); }));
        EXPECT_TRUE(waitForEvent([&lockFile] { return lockFree(lockFile); }));
        ChainRun third(files.filePath("3"), Chain::cut("echo third >> " + shq(out)),
                       {lockFile, files.filePath("3/refusal")});
        EXPECT_EQ(third.status(), 0);
        EXPECT_EQ(readFile(out), "first\nthird\n");
    }
}

// The lock is held for the life of the chain, whichever way it took it: on
// a descriptor its steps inherit, or by a holder started with the rights of
// the trees' writers (a stand-in for sudo here). A chain that finds it held
// runs nothing and says so; a killed chain frees it.
TEST(TreeLock, HeldForTheLifeOfTheChainWithOrWithoutRights)
{
    QTemporaryDir work;
    const QString rights = work.filePath("rights");
    writeFile(rights, "#!/bin/sh\nexec \"$@\"\n", true);
    const QString lockFile = work.filePath("trees/texmf-var/.kernwick-lock");
    const struct {
        const char* name;
        QString firstRights;
        QString secondRights;
    } cases[] = {
        {"the chain's own descriptor", "", rights},
        {"a holder with rights", rights, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir files;
        const QString held = files.filePath("held");
        const QString out = files.filePath("out");
        QDir().mkpath(files.filePath("1"));
        QDir().mkpath(files.filePath("2"));
        QDir().mkpath(files.filePath("3"));
        ChainRun first(files.filePath("1"),
                       Chain::cut(holdingStep(held, files.filePath("release"), out)),
                       {lockFile, files.filePath("1/refusal"), c.firstRights});
        ASSERT_GT(heldBy(held), 0);

        ChainRun second(files.filePath("2"), Chain::cut("echo second >> " + shq(out)),
                        {lockFile, files.filePath("2/refusal"), c.secondRights});
        EXPECT_EQ(second.status(), 127);
        ASSERT_EQ(second.refusal(), LockRefusal::Held);
        EXPECT_FALSE(lockFree(lockFile));

        first.killAll();
        EXPECT_TRUE(waitForEvent([&lockFile] { return lockFree(lockFile); }));
        ChainRun third(files.filePath("3"), Chain::cut("echo third >> " + shq(out)),
                       {lockFile, files.filePath("3/refusal"), c.firstRights});
        EXPECT_EQ(third.status(), 0);
        EXPECT_EQ(third.refusal(), std::nullopt);
        EXPECT_EQ(readFile(out), "third\n");
    }
}

namespace {

// The taker's text with a pause added at point, for a take: before it reads
// anything ("started"), once it has read its anchor ("anchored"), holding
// the file alone before it marks it ("alone"), once it has marked it and
// holds it shared ("marked"), or once the take has ended ("taken"). There it
// writes its process id to paused and waits until go exists.
QString pausingTaker(const QString& point, const QString& paused, const QString& go)
{
    const QString taker = QString::fromUtf8(readFile(KERNWICK_TREELOCK_TAKER));
    const QString run = "\nif __name__ == '__main__':";
    const QString hooks =
        QString("\nimport time as _time\n"
                "def _pause(point):\n"
                "    if point == '%1' and sys.argv[1] == 'take':\n"
                "        with open('%2', 'w') as f:\n"
                "            f.write('%d\\n' % os.getpid())\n"
                "        while not os.path.exists('%3'):\n"
                "            _time.sleep(0.01)\n"
                "_anchor_of, _marked, _claimed, _main = anchor_of, marked, claimed, main\n"
                "_anchors = []\n"
                "def anchor_of(pid):\n"
                "    found = _anchor_of(pid)\n"
                "    if not _anchors:\n"
                "        _anchors.append(found)\n"
                "        _pause('anchored')\n"
                "    return found\n"
                "def marked(*args):\n"
                "    _pause('alone')\n"
                "    return _marked(*args)\n"
                "def claimed(*args):\n"
                "    status = _claimed(*args)\n"
                "    _pause('marked')\n"
                "    return status\n"
                "def main(*args):\n"
                "    status = _main(*args)\n"
                "    _pause('taken')\n"
                "    return status\n"
                "_pause('started')\n")
            .arg(point, paused, go);
    const qsizetype at = taker.lastIndexOf(run);
    EXPECT_GT(at, 0) << "the taker has no main block";
    return taker.left(at) + hooks + taker.mid(at);
}

// The children of the process pid that its main thread started.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    for (const QByteArray& child :
         readFile(QString("/proc/%1/task/%1/children").arg(pid)).split(' ')) {
        if (child.toLongLong() > 0)
            children << child.toLongLong();
    }
    return children;
}

// Whether /proc/locks has a flock lock that pid took.
bool tookAFlock(qint64 pid)
{
    for (const QByteArray& line : readFile("/proc/locks").split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.value(1) == "FLOCK" && words.value(4).toLongLong() == pid)
            return true;
    }
    return false;
}

} // namespace

// A chain script killed just after it started its taker (the user closed its
// terminal right after the password) leaves nothing that keeps later jobs
// out, wherever its taker was when the kill came: the taker, paused there
// (by hooks added to its text here), takes for the script it was given as
// the job's anchor, nothing once that has ended, and what it took goes with
// it. (Had it taken its parent for the anchor, the orphan's parent would
// hold the trees for good.) The next job runs once nothing holds the file.
TEST(TreeLock, AChainKilledAsItsTakerRunsLeavesNothingHeld)
{
    const QString taker = QString::fromUtf8(readFile(KERNWICK_TREELOCK_TAKER));
    for (const char* point : {"started", "anchored", "alone", "marked", "taken"}) {
        SCOPED_TRACE(point);
        QTemporaryDir work;
        for (const char* chain : {"1", "2"})
            ASSERT_TRUE(QDir().mkpath(work.filePath(chain)));
        const QString lockFile = work.filePath("trees/texmf-var/.kernwick-lock");
        const QString paused = work.filePath("paused");
        const QString out = work.filePath("out");
        const QString pausing = pausingTaker(point, paused, work.filePath("go"));
        ChainRun first(work.filePath("1"), Chain::toEnd("echo first >> " + shq(out)),
                       {lockFile, work.filePath("1/refusal")},
                       [&](QString script) { return script.replace(shq(taker), shq(pausing)); });
        const qint64 pausedTaker = heldBy(paused);
        ASSERT_GT(pausedTaker, 0);
        first.killScript();
        writeFile(work.filePath("go"), "");
        EXPECT_TRUE(waitForEvent([pausedTaker] { return processGone(pausedTaker); }));
        ASSERT_TRUE(lockFree(lockFile));

        ChainRun second(work.filePath("2"), Chain::toEnd("echo second >> " + shq(out)),
                        {lockFile, work.filePath("2/refusal")});
        EXPECT_EQ(second.status(), 0);
        EXPECT_EQ(second.refusal(), std::nullopt);
        EXPECT_EQ(readFile(out), "second\n");
    }
}

// The same for the program's own take: another instance of the program
// killed while its taker runs, which the test holds still (SIGSTOP) at a
// state it waits for: as soon as the taker's interpreter runs (before the
// taker has read anything, as the test looks all the time and the
// interpreter takes a while to start), once it has locked the file, once the
// file bears the instance's job, and once the take has ended.
TEST(TreeLock, AProgramKilledAsItsTakerRunsLeavesNothingHeld)
{
    const QString states[] = {"started", "locked", "marked", "taken"};
    for (const QString& state : states) {
        SCOPED_TRACE(state.toStdString());
        QTemporaryDir work;
        const QString lockFile = work.filePath("trees/texmf-var/.kernwick-lock");
        QProcess program;
        program.start(KERNWICK_HANDOVER_PROBE, {"take", lockFile});
        ASSERT_TRUE(program.waitForStarted(-1));
        const auto printed = [&program] {
            program.waitForReadyRead(0);
            return program.canReadLine();
        };
        ASSERT_TRUE(waitForEvent(printed));
        const QByteArray job = program.readLine().trimmed();
        qint64 taker = 0;
        const auto reached = [&] {
            for (const qint64 child : childrenOf(program.processId())) {
                if (readFile(QString("/proc/%1/cmdline").arg(child)).split('\0').value(5) == "take")
                    taker = child;
            }
            // (A take that ended unseen makes the row the last one's.)
            if (printed() || state == "taken")
                return printed();
            if (state == "started")
                return taker > 0;
            if (state == "locked")
                return taker > 0 && tookAFlock(taker);
            return readFile(lockFile).startsWith(job + '\n');
        };
        const QDeadlineTimer bound(kEventWaitMs);
        while (!reached()) {
            ASSERT_EQ(program.state(), QProcess::Running) << "the program ended first";
            ASSERT_FALSE(bound.hasExpired()) << "the state never came";
        }
        // Not a process that took the id of an ended taker.
        if (!childrenOf(program.processId()).contains(taker))
            taker = 0;
        if (taker > 0)
            ::kill(static_cast<pid_t>(taker), SIGSTOP);
        program.kill();
        program.waitForFinished(-1);
        if (taker > 0) {
            ::kill(static_cast<pid_t>(taker), SIGCONT);
            EXPECT_TRUE(waitForEvent([taker] { return processGone(taker); }));
        }
        ASSERT_TRUE(waitForEvent([&lockFile] { return lockFree(lockFile); }));
        const QString next = Platform::newJobToken();
        const Platform::LockTake take = Platform::takeTreeLock(lockFile, next);
        EXPECT_EQ(take.refusal, std::nullopt);
        if (take.fd >= 0)
            Platform::releaseTreeLock(lockFile, next, take.fd);
    }
}

// A job that ended lets go of the lock while its program runs on: another
// program's job then takes it, though the first program (the job's anchor)
// lives.
TEST(TreeLock, AnotherProgramTakesItOnceAJobOfARunningProgramHasEnded)
{
    const HoldingWork job;
    const QString lockFile = Platform::treeLockFile(TreeWriter::User);
    {
        const Platform::JobLock first(TreeWriter::User);
        ASSERT_TRUE(first.held());
    }
    QProcess other;
    other.start(KERNWICK_HANDOVER_PROBE, {"take", lockFile});
    ASSERT_TRUE(other.waitForStarted(-1));
    // Its job's token, then how its take ended.
    const auto lines = [&other] {
        other.waitForReadyRead(0);
        return other.peek(1 << 16).count('\n');
    };
    ASSERT_TRUE(waitForEvent([&lines] { return lines() >= 2; }, "the other program's take"));
    other.readLine();
    EXPECT_EQ(other.readLine().trimmed(), "taken");
    other.closeWriteChannel();
    EXPECT_TRUE(other.waitForFinished(kEventWaitMs));
}

namespace {

// What a row does to the user's variable tree var: lock is its lock file,
// backup a copy of the tree made after an earlier job.
using TreeChange =
    std::function<void(const QString& var, const QString& lock, const QString& backup)>;

void copied(const QString& from, const QString& to)
{
    ASSERT_EQ(QProcess::execute("/bin/cp", {"-a", from, to}), 0);
}

// An earlier job runs, and the user's variable tree is copied into a backup
// (and backed up by backUp, when given); then, while a step of a job A runs,
// replace changes the tree: a second job is refused as held, and a third
// runs once A has ended.
void expectTheTreesKeptWhileAJobRuns(const HoldingWork& job, const TreeChange& replace,
                                     const TreeChange& backUp = {})
{
    for (const char* chain : {"0", "1", "2", "3"})
        ASSERT_TRUE(QDir().mkpath(job.work.filePath(chain)));
    const QString lockFile = Platform::treeLockFile(TreeWriter::User);
    const QString backup = job.work.filePath("backup");
    ChainRun earlier(job.work.filePath("0"), Chain::toEnd("true"),
                     {lockFile, job.work.filePath("0/refusal")});
    ASSERT_EQ(earlier.status(), 0);
    copied(job.userVar + "/.", backup);
    if (backUp)
        backUp(job.userVar, lockFile, backup);
    if (::testing::Test::HasFatalFailure())
        return;

    ChainRun first(job.work.filePath("1"),
                   Chain::toEnd(holdingStep(job.held, job.release, job.out)),
                   {lockFile, job.work.filePath("1/refusal")});
    ASSERT_GT(heldBy(job.held), 0);
    replace(job.userVar, lockFile, backup);
    if (::testing::Test::HasFatalFailure())
        return;

    ChainRun second(job.work.filePath("2"), Chain::toEnd("echo second >> " + shq(job.out)),
                    {lockFile, job.work.filePath("2/refusal")});
    EXPECT_EQ(second.status(), 127);
    EXPECT_EQ(second.refusal(), LockRefusal::Held);

    writeFile(job.release, "");
    EXPECT_EQ(first.status(), 0);
    ChainRun third(job.work.filePath("3"), Chain::toEnd("echo third >> " + shq(job.out)),
                   {lockFile, job.work.filePath("3/refusal")});
    EXPECT_EQ(third.status(), 0);
    EXPECT_EQ(readFile(job.out), "first\nthird\n");
}

} // namespace

// A lock file or a variable tree put back from a copy, or made again, while
// a step of a job runs holds the trees as the lock did: whatever its text
// (none, any, an older job's mark from a copy or a backup), a second job is
// refused while the first job holds the file that was the lock; a third runs
// once the first has ended.
TEST(TreeLock, ALockMadeAgainOrPutBackWhileAJobRunsKeepsTheTrees)
{
    const struct {
        const char* name;
        TreeChange replace;
    } cases[] = {
        {"the lock removed and made again with any text",
         [](const QString&, const QString& lock, const QString&) {
             ASSERT_TRUE(QFile::remove(lock));
             writeFile(lock, "0123456789abcdef\nany text\n");
             QFile::setPermissions(lock, QFile::ReadOwner | QFile::WriteOwner);
         }},
        {"an older copy of the lock moved over it",
         [](const QString&, const QString& lock, const QString& backup) {
             ASSERT_EQ(::rename(QFile::encodeName(backup + "/" + Platform::kTreeLockName),
                                QFile::encodeName(lock)),
                       0);
         }},
        {"the variable tree moved away and an older backup copied into its place",
         [](const QString& var, const QString&, const QString& backup) {
             ASSERT_TRUE(QDir().rename(var, var + ".moved"));
             copied(backup, var);
         }},
        {"the variable tree removed and a backup copied back",
         [](const QString& var, const QString&, const QString& backup) {
             ASSERT_TRUE(QDir(var).removeRecursively());
             copied(backup, var);
         }},
        {"the lock removed and made again empty",
         [](const QString&, const QString& lock, const QString&) {
             ASSERT_TRUE(QFile::remove(lock));
             writeFile(lock, "");
         }},
        {"the variable tree moved away and made again empty",
         [](const QString& var, const QString&, const QString&) {
             ASSERT_TRUE(QDir().rename(var, var + ".moved"));
             ASSERT_TRUE(QDir().mkpath(var));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HoldingWork job;
        expectTheTreesKeptWhileAJobRuns(job, c.replace);
    }
}

namespace {

// Runs a system tool, its output kept apart; whether it ended well (the
// test fails with its output when not and fails is set).
bool ranTool(const QString& program, const QStringList& arguments, bool fails = true)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(program, arguments);
    const bool ran = tool.waitForFinished(kEventWaitMs) &&
                     tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (!ran && fails)
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                      << tool.readAll().toStdString();
    return ran;
}

// The file systems a test mounts (as root), unmounted with the object, the
// last first; lazily, so that nothing of a failed row keeps one mounted.
class Mounts {
public:
    Mounts() = default;
    ~Mounts()
    {
        for (auto point = m_points.crbegin(); point != m_points.crend(); ++point)
            ranTool("/bin/umount", {"-l", *point});
    }
    Mounts(const Mounts&) = delete;
    Mounts& operator=(const Mounts&) = delete;

    // Mounts with mount's arguments on point, which is made when missing.
    bool mount(const QStringList& arguments, const QString& point, bool fails = true)
    {
        if (!QDir().mkpath(point) || !ranTool("/bin/mount", arguments + QStringList{point}, fails))
            return false;
        m_points << point;
        return true;
    }
    // An empty tmpfs with a tree's modes, which only its owner may write to.
    bool tmpfs(const QString& point, bool fails = true)
    {
        return mount({"-t", "tmpfs", "-o", "mode=0755,size=16m", "tmpfs"}, point, fails);
    }

private:
    QStringList m_points;
};

// Points the link at link to target, made when missing.
void pointed(const QString& link, const QString& target)
{
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(target, link));
}

} // namespace

// A variable tree put on another file system while a step of a job runs
// holds the trees as the lock did: through the tree's link, pointed at an
// empty folder or at a copy of a backup there, or by a file system mounted
// over the tree (an empty tmpfs, a backup's ext4 image). A second job is
// refused while the first runs; a third runs once it has ended.
TEST(TreeLock, AVariableTreePutOnAnotherFileSystemWhileAJobRunsKeepsTheTrees)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount file systems";
    {
        const QTemporaryDir probe;
        Mounts mounts;
        if (!mounts.tmpfs(probe.filePath("tmpfs"), false))
            GTEST_SKIP() << "a tmpfs cannot be mounted here";
    }
    // A row's change of the tree: its work folder (on the temporary
    // folder's file system) and the file systems it mounts.
    using Change = std::function<void(const QString& work, Mounts& mounts, const QString& var,
                                      const QString& backup)>;
    const auto linked = [](const QString& work, Mounts&, const QString& var, const QString&) {
        pointed(var, work + "/disk/texmf-var");
    };
    const struct {
        const char* name;
        Change make;
        Change replace;
    } cases[] = {
        {"the tree's link pointed at an empty folder on another file system", linked,
         [](const QString& work, Mounts& mounts, const QString& var, const QString&) {
             ASSERT_TRUE(mounts.tmpfs(work + "/other"));
             pointed(var, work + "/other/texmf-var");
         }},
        {"the tree's link pointed at a copy of a backup on another file system", linked,
         [](const QString& work, Mounts& mounts, const QString& var, const QString& backup) {
             ASSERT_TRUE(mounts.tmpfs(work + "/other"));
             copied(backup, work + "/other/texmf-var");
             pointed(var, work + "/other/texmf-var");
         }},
        {"an empty tmpfs mounted over the tree",
         {},
         [](const QString&, Mounts& mounts, const QString& var, const QString&) {
             ASSERT_TRUE(mounts.tmpfs(var));
         }},
        {"a backup's ext4 image mounted over the tree",
         {},
         [](const QString& work, Mounts& mounts, const QString& var, const QString& backup) {
             const QString image = work + "/backup.ext4";
             ASSERT_TRUE(ranTool("/sbin/mkfs.ext4", {"-q", "-d", backup, image, "8M"}));
             ASSERT_TRUE(mounts.mount({"-o", "loop", image}, var));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HoldingWork job;
        Mounts mounts;
        const QString work = job.work.path();
        if (c.make)
            c.make(work, mounts, job.userVar, {});
        ASSERT_FALSE(HasFatalFailure());
        expectTheTreesKeptWhileAJobRuns(
            job, [&](const QString& var, const QString&, const QString& backup) {
                c.replace(work, mounts, var, backup);
            });
    }
}

// A variable tree that is a btrfs subvolume, put back from a snapshot while
// a step of a job runs: the restored lock has the inode number of the file
// the job holds, and /proc/locks names both by the file system's device,
// not the subvolume's. A second job is refused while the first runs; a third
// runs once it has ended. (btrfs-progs is in scripts/install-deps' list; the
// test is skipped where the kernel cannot mount btrfs.)
TEST(TreeLock, AVariableTreeSubvolumePutBackFromASnapshotWhileAJobRunsKeepsTheTrees)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount file systems";
    const QString mkfs = QStandardPaths::findExecutable("mkfs.btrfs", {"/usr/sbin", "/sbin"});
    const QString btrfs = QStandardPaths::findExecutable("btrfs", {"/usr/bin", "/bin"});
    if (mkfs.isEmpty() || btrfs.isEmpty())
        GTEST_SKIP() << "btrfs-progs is not installed";
    const HoldingWork job;
    const QString image = job.work.filePath("btrfs.img");
    const QString disk = QFileInfo(job.userVar).path();
    QFile sparse(image);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(128 << 20));
    sparse.close();
    ASSERT_TRUE(ranTool(mkfs, {"-q", image}));
    Mounts mounts;
    if (!mounts.mount({"-t", "btrfs", "-o", "loop", image}, disk, false))
        GTEST_SKIP() << "the kernel cannot mount btrfs here";
    ASSERT_TRUE(ranTool(btrfs, {"-q", "subvolume", "create", job.userVar}));
    const QString snapshot = disk + "/snapshot";
    const auto inode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    };
    expectTheTreesKeptWhileAJobRuns(
        job,
        [&](const QString& var, const QString& lock, const QString&) {
            const ino_t held = inode(lock);
            ASSERT_TRUE(QDir().rename(var, var + ".old"));
            ASSERT_TRUE(ranTool(btrfs, {"-q", "subvolume", "snapshot", snapshot, var}));
            EXPECT_EQ(inode(lock), held) << "the snapshot keeps the lock's inode number";
        },
        [&](const QString& var, const QString&, const QString&) {
            ASSERT_TRUE(ranTool(btrfs, {"-q", "subvolume", "snapshot", var, snapshot}));
        });
}

// A job's lock is the file, not its path: deleting or moving it while the
// job runs frees nothing, with the whole variable tree (as a clean-up of the
// home folder does, also where the home folder is a link to another disk,
// and where one job reaches it through that link and the next by its real
// path) or
// alone, and neither does a holder killed between two steps of a chain whose
// steps get their rights from sudo (a stand-in here, which passes none of
// the chain's descriptors on). A take that finds a new file is refused while
// a job holds a file that was the lock, or while the job its file names runs.
// The job's own later steps still run; once its last step has ended, the
// next job does.
TEST(TreeLock, NoDeletionMoveOrKilledHolderFreesItWhileItsJobRuns)
{
    const auto removeTree = [](const HoldingWork& job, const QString&) {
        ASSERT_TRUE(QDir(job.work.filePath("home/.texlive2022")).removeRecursively());
    };
    const auto moveTree = [](const HoldingWork& job, const QString&) {
        ASSERT_TRUE(
            QDir().rename(job.work.filePath("home/.texlive2022"), job.work.filePath("home/moved")));
    };
    const auto moveFile = [](const HoldingWork&, const QString& lockFile) {
        ASSERT_TRUE(QFile::rename(lockFile, lockFile + ".old"));
    };
    const auto killHolder = [](const HoldingWork&, const QString& lockFile) {
        const QList<qint64> holders = holdersOf(lockFile);
        ASSERT_FALSE(holders.isEmpty());
        for (const qint64 holder : holders)
            ::kill(static_cast<pid_t>(holder), SIGKILL);
        for (const qint64 holder : holders)
            ASSERT_TRUE(waitForEvent([holder] { return processGone(holder); }));
    };
    const struct {
        const char* name;
        bool linkedHome;
        bool withRights;
        std::function<void(const HoldingWork&, const QString&)> disturb;
        // Which session reaches the variable tree by its real path, not
        // through the link: 1 or 2 (the other goes through the link), or 0.
        int byRealPath = 0;
    } cases[] = {
        {"the variable tree removed", false, false, removeTree},
        {"the variable tree removed behind a link", true, false, removeTree},
        {"the variable tree removed behind a link, with rights", true, true, removeTree},
        {"the variable tree removed, the second job reaching it by its real path", true, false,
         removeTree, 2},
        {"the variable tree removed, the first job reaching it by its real path", true, false,
         removeTree, 1},
        {"the variable tree moved", false, false, moveTree},
        {"the variable tree moved, with rights", false, true, moveTree},
        {"the lock file moved", false, false, moveFile},
        {"the lock file moved, with rights", false, true, moveFile},
        {"the holder killed between two steps", false, true, killHolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HoldingWork job;
        for (const char* chain : {"1", "2", "3"})
            ASSERT_TRUE(QDir().mkpath(job.work.filePath(chain)));
        if (c.linkedHome) {
            ASSERT_TRUE(QDir().mkpath(job.work.filePath("disk/home")));
            ASSERT_TRUE(QFile::link(job.work.filePath("disk/home"), job.work.filePath("home")));
        }
        const QString rights = job.work.filePath("rights");
        writeFile(rights, "#!/bin/sh\nexec 8<&- 9<&-\nexec \"$@\"\n", true);
        const QString lockFile = Platform::treeLockFile(TreeWriter::User);
        const QString realLockFile =
            job.work.filePath("disk/home/.texlive2022/texmf-var/") + Platform::kTreeLockName;
        const auto spelled = [&](int session) {
            return session == c.byRealPath ? realLockFile : lockFile;
        };
        const QString later = "echo later >> " + shq(job.out);
        Chain steps;
        if (c.withRights)
            steps << Platform::Step{rights + " true", StopRule::RunsToEnd};
        steps << Platform::Step{holdingStep(job.held, job.release, job.out), StopRule::RunsToEnd};
        steps << Platform::Step{c.withRights ? rights + " /bin/sh -c " + shq(later) : later,
                                StopRule::RunsToEnd};
        ChainRun first(job.work.filePath("1"), steps,
                       {spelled(1), job.work.filePath("1/refusal"), c.withRights ? rights : ""});
        ASSERT_GT(heldBy(job.held), 0);
        c.disturb(job, lockFile);

        ChainRun second(job.work.filePath("2"), Chain::toEnd("echo second >> " + shq(job.out)),
                        {spelled(2), job.work.filePath("2/refusal")});
        EXPECT_EQ(second.status(), 127);
        EXPECT_EQ(second.refusal(), LockRefusal::Held);

        writeFile(job.release, "");
        EXPECT_EQ(first.status(), 0);
        EXPECT_EQ(readFile(job.out), "first\nlater\n") << "the job's own last step ran";
        EXPECT_TRUE(waitForEvent([&lockFile] { return holdersOf(lockFile).isEmpty(); }));
        ChainRun third(job.work.filePath("3"), Chain::toEnd("echo third >> " + shq(job.out)),
                       {lockFile, job.work.filePath("3/refusal")});
        EXPECT_EQ(third.status(), 0);
        EXPECT_EQ(readFile(job.out), "first\nlater\nthird\n");
    }
}

// A process that a step left behind holds the lock once its job has ended:
// the next job is told so, naming the process, not that another job writes
// the trees; once it has gone, the next job runs. Its command line is shown
// with its control characters escaped: it makes no line of its own, and
// moves nothing in a terminal.
TEST(TreeLock, AProcessThatAnEarlierJobLeftIsNamed)
{
    const struct {
        const char* name;
        const char* argument; // the process's first argument, as Python writes it
        const char* shown;
    } cases[] = {
        {"a plain command line", "sleep", "sleep 600"},
        {"one with a line feed, a terminal's escape and a backslash",
         "sleep\\n12 /usr/bin/mktexlsr\\x1b[2J\\\\",
         "sleep\\x0a12 /usr/bin/mktexlsr\\x1b[2J\\\\ 600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        const QString lockFile = work.filePath("trees/texmf-var/.kernwick-lock");
        const QString left = work.filePath("left");
        for (const char* chain : {"1", "2", "3"})
            ASSERT_TRUE(QDir().mkpath(work.filePath(chain)));
        const QString leaving = work.filePath("leaving.sh");
        writeFile(leaving, "echo $$ > " + shq(left).toUtf8() +
                               "\nexec python3 -c 'import os; os.execv(\"/bin/sleep\", [\"" +
                               c.argument + "\", \"600\"])'\n");
        ChainRun first(work.filePath("1"),
                       Chain::toEnd("/bin/sh " + shq(leaving) + " </dev/null >/dev/null 2>&1 &"),
                       {lockFile, work.filePath("1/refusal")});
        EXPECT_EQ(first.status(), 0);
        ASSERT_TRUE(waitForEvent([&left] { return readFile(left).endsWith('\n'); }));
        const qint64 leftover = readFile(left).trimmed().toLongLong();
        ASSERT_TRUE(waitForEvent([leftover] {
            return readFile(QString("/proc/%1/cmdline").arg(leftover)).split('\0').value(1) ==
                   "600";
        }));

        ChainRun second(work.filePath("2"), Chain::toEnd("true"),
                        {lockFile, work.filePath("2/refusal")});
        EXPECT_EQ(second.status(), 127);
        const std::optional<LockRefusal> refusal = second.refusal();
        ASSERT_EQ(refusal, LockRefusal::Leftover);
        EXPECT_EQ(refusal->detail, QString("%1 %2").arg(leftover).arg(c.shown));

        ::kill(static_cast<pid_t>(leftover), SIGKILL);
        EXPECT_TRUE(waitForEvent([leftover] { return processGone(leftover); }));
        ChainRun third(work.filePath("3"), Chain::toEnd("true"),
                       {lockFile, work.filePath("3/refusal")});
        EXPECT_EQ(third.status(), 0);
    }
}

// A process that holds a lock on a file whose text reads as the mark of
// this lock, with a live anchor, holds nothing unless its taker made that
// file as a lock: another user's setuid program that waits for a password
// (its command line is root's file in /proc, its text what the caller chose,
// and any user may lock it), a file that records another file as itself, one
// that others may write to, another user's. Here the holder locks such a
// file and, for /proc, writes the mark over its own command line, also with
// lines that read as a step of an earlier job. A take runs beside them all.
// (A real lock deleted or moved away still holds the trees:
// NoDeletionMoveOrKilledHolderFreesItWhileItsJobRuns.)
TEST(TreeLock, AMarkCountsOnlyInAFileItsTakerMadeAsALock)
{
    // python3 -c HOLDER KIND PATH MARK MODE OWNER: writes MARK (with "is
    // DEV:INO" of the file, or of its folder when MODE is "elsewhere")
    // into the file and locks it, or over its own command line for KIND
    // "proc"; says "held" and holds until its input ends.
    const QString holder =
        "import fcntl, os, sys\n"
        "kind, path, text, mode, owner = sys.argv[1:6]\n"
        "def identity(p):\n"
        "    st = os.stat(p)\n"
        "    return ('is %d:%d\\n' % (st.st_dev, st.st_ino)).encode()\n"
        "text = text.encode()\n"
        "with open('/proc/1/stat', 'rb') as f:\n"
        "    anchor = b'1:' + f.read().rpartition(b')')[2].split()[19] + b'\\n'\n"
        "if kind == 'proc':\n"
        "    path = '/proc/self/cmdline'\n"
        "    fd = os.open(path, os.O_RDONLY)\n"
        "    text = text.replace(b'ANCHOR', identity(path) + anchor)\n"
        "    with open('/proc/self/stat', 'rb') as f:\n"
        "        fields = f.read().rpartition(b')')[2].split()\n"
        "    start, end = int(fields[45]), int(fields[46])\n"
        "    with open('/proc/self/mem', 'r+b', buffering=0) as mem:\n"
        "        mem.seek(start)\n"
        "        mem.write(text.ljust(end - start, b'\\0')[:end - start - 1] + b'\\0')\n"
        "else:\n"
        "    fd = os.open(path, os.O_RDWR | os.O_CREAT, 0o600)\n"
        "    mark = identity(os.path.dirname(path) if mode == 'elsewhere' else path)\n"
        "    os.write(fd, text.replace(b'ANCHOR', mark + anchor))\n"
        "    if mode != 'elsewhere':\n"
        "        os.fchmod(fd, int(mode, 8))\n"
        "    if owner != '-':\n"
        "        os.fchown(fd, int(owner), int(owner))\n"
        "fcntl.flock(fd, fcntl.LOCK_SH)\n"
        "print('held', flush=True)\n"
        "sys.stdin.read()\n";
    const QString fakeSteps = "\n4194000 /bin/sh /usr/bin/mktexlsr /usr/share/texmf\n4194001 "
                              "/usr/bin/perl /usr/bin/updmap-sys";
    const struct {
        const char* name;
        const char* kind;
        const char* file; // in the work folder, for a file
        const char* mode;
        bool otherUsers = false;
        QString extra = {}; // after the mark
    } cases[] = {
        {"a process's command line in /proc", "proc", "", "-"},
        {"a command line with lines that read as steps", "proc", "", "-", false, fakeSteps},
        {"a file of another name that records its folder", "file", "forged", "elsewhere"},
        {"a lock's name, others may write to it", "file", "var/.kernwick-lock", "666"},
        {"a lock's name, another user's", "file", "var/.kernwick-lock", "600", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherUsers && ::geteuid() != 0)
            continue;
        QTemporaryDir work;
        ASSERT_TRUE(QDir().mkpath(work.filePath("var")));
        ASSERT_TRUE(QDir().mkpath(work.filePath("1")));
        const QString lockFile = work.filePath("trees/texmf-var/.kernwick-lock");
        const QByteArray mark = Platform::newJobToken().toUtf8() + "\nat " +
                                lockFile.toUtf8().toHex() + "\nANCHOR" + c.extra.toUtf8();
        QProcess holding;
        holding.start("python3",
                      {"-c", holder, c.kind, work.filePath(c.file), QString::fromUtf8(mark), c.mode,
                       c.otherUsers ? QString::number(kOtherUser) : "-"});
        ASSERT_TRUE(waitForEvent([&holding] {
            holding.waitForReadyRead(0);
            return holding.canReadLine() || holding.state() == QProcess::NotRunning;
        }));
        ASSERT_EQ(holding.readLine(), "held\n") << holding.readAllStandardError().toStdString();

        const QString out = work.filePath("out");
        ChainRun chain(work.filePath("1"), Chain::toEnd("echo ran > " + shq(out)),
                       {lockFile, work.filePath("1/refusal")});
        EXPECT_EQ(chain.status(), 0);
        EXPECT_EQ(chain.refusal(), std::nullopt);
        EXPECT_EQ(readFile(out), "ran\n");
        holding.closeWriteChannel();
        EXPECT_TRUE(holding.waitForFinished(kEventWaitMs));
    }
}

// The taker that takes the lock is handed over whole, as its source file
// has it.
TEST(TreeLock, TheTakerIsHandedOverAsItsSourceHasIt)
{
    const QStringList taker = Platform::lockPreparingCommand("/nonexistent/lock");
    EXPECT_EQ(taker.value(taker.indexOf("-c") + 1).toUtf8(), readFile(KERNWICK_TREELOCK_TAKER));
}

// A folder that only its owner's private group may write to (umask 002 where
// each user has a group of their own) is the owner's alone: it holds the
// lock. A group that others are in does not (ALockOthersCouldHoldIsRefused).
TEST(TreeLock, AFolderOnlyItsOwnersPrivateGroupWritesToHoldsIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the folder root's group";
    const group* rootGroup = ::getgrgid(0);
    if (!rootGroup || rootGroup->gr_mem[0])
        GTEST_SKIP() << "root's group has members here";
    QTemporaryDir work;
    const QString userVar = work.filePath("home/texmf-var");
    ASSERT_TRUE(QDir().mkpath(userVar));
    ASSERT_EQ(::chown(userVar.toLocal8Bit().constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(userVar.toLocal8Bit().constData(), 0775), 0);
    const VariableTrees trees(work.filePath("trees/texmf-var"), userVar);
    const Platform::ProcessResult run =
        Platform::runShell(Chain::toEnd("true"), Platform::kByRunKind, {}, TreeWriter::User);
    EXPECT_EQ(run.lockRefusal, std::nullopt);
    EXPECT_EQ(run.exitCode, 0);
}

// A step runs under the umask of its chain (022, which both wrappers set),
// whatever the caller's, and whichever way the chain holds the trees' lock:
// on its own descriptor, or taken again in the command that a step's rights
// run (sudo passes the umask it was given on, and so does its stand-in here),
// which runs the step itself. What the step makes in a tree, by mkdir -p and
// cp alike, is readable by every user.
TEST(TreeLock, AStepRunsUnderItsChainsUmaskWhicheverWayItHoldsTheLock)
{
    QTemporaryDir work;
    const QString rights = work.filePath("rights");
    writeFile(rights, "#!/bin/sh\nexec \"$@\"\n", true);
    const QString lockFile = work.filePath("trees/texmf-var/.kernwick-lock");
    const QString tree = work.filePath("tree");
    const QString making = "/bin/mkdir -p " + shq(tree + "/fonts/map/dvips") + " && : > " +
                           shq(tree + "/fonts/map/dvips/a.map") + " && /bin/cp " +
                           shq(tree + "/fonts/map/dvips/a.map") + ' ' +
                           shq(tree + "/fonts/map/b.map");
    const struct {
        const char* name;
        bool terminal;
        QString rights; // what gives the step its rights
    } cases[] = {
        {"in a terminal, through the rights", true, rights},
        {"in a terminal that has the rights", true, ""},
        {"with administrator rights", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(tree).removeRecursively();
        QTemporaryDir files;
        const QString rightsFolder = files.filePath("rights");
        const QString marker = rightsFolder + "/status";
        const QString step =
            (c.rights.isEmpty() ? QString() : c.rights + ' ') + "/bin/sh -c " + shq(making);
        const QString script =
            Platform::handOverScript(Chain::toEnd(step), "/home/ann", marker, c.terminal,
                                     {lockFile, Platform::lockRefusalFile(marker), c.rights});
        QString wrapper;
        if (c.terminal) {
            ASSERT_TRUE(QDir().mkpath(rightsFolder));
            writeFile(rightsFolder + "/commands.sh", script.toUtf8());
            wrapper = Platform::terminalWrapper(rightsFolder + "/commands.sh", marker,
                                                files.filePath("started"));
        } else {
            wrapper = Platform::statusWrapper(script, rightsFolder, marker, files.filePath("stop"));
        }
        writeFile(files.filePath("wrapper.sh"), wrapper.toUtf8());
        QProcess run;
        run.setStandardInputFile(QProcess::nullDevice());
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.setChildProcessModifier([] { ::umask(077); });
        run.start("/bin/sh", {files.filePath("wrapper.sh")});
        ASSERT_TRUE(run.waitForFinished(kEventWaitMs));
        EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
        ASSERT_TRUE(QFileInfo::exists(tree + "/fonts/map/b.map"));
        EXPECT_EQ(entriesWithoutTreeModes(tree).join(", ").toStdString(), "");
    }
}

// A job refused while a registration step of an earlier job runs on (its
// chain script killed) is told one text, in the terminal that would have run
// its commands and in the program's box.
TEST(TreeLock, ATerminalAndTheBoxTellARefusalByARunningRegistrationStepAlike)
{
    QTemporaryDir work;
    const QString lockFile = work.filePath("trees/texmf-var/.kernwick-lock");
    for (const char* chain : {"1", "2", "bin"})
        ASSERT_TRUE(QDir().mkpath(work.filePath(chain)));
    const QString held = work.filePath("held");
    const QString mktexlsr = work.filePath("bin/mktexlsr");
    // It holds the lock alone: its sleeps do not keep the chain's descriptor.
    writeFile(mktexlsr, "echo $$ > " + shq(held).toUtf8() + "; until [ -e " +
                            shq(work.filePath("release")).toUtf8() +
                            " ]; do sleep 0.02 8<&-; done");
    ChainRun first(work.filePath("1"), Chain::toEnd("exec /bin/sh " + shq(mktexlsr) + " /t"),
                   {lockFile, work.filePath("1/refusal")});
    const qint64 step = heldBy(held);
    first.killScript();

    const Platform::ChainFiles files{work.filePath("2/step"),
                                     work.filePath("2/stopped"),
                                     work.filePath("2/status"),
                                     {},
                                     {lockFile, work.filePath("2/refusal")}};
    QProcess terminal;
    terminal.setStandardInputFile(QProcess::nullDevice());
    terminal.setProcessChannelMode(QProcess::MergedChannels);
    terminal.start("/bin/sh", {"-c", Platform::chainScript(Chain::toEnd("true"), files, true)});
    ASSERT_TRUE(terminal.waitForFinished(kEventWaitMs));
    EXPECT_EQ(terminal.exitCode(), 127);
    const QString told =
        QString("The commands were not run: a step of an earlier job still runs and holds the "
                "lock of these trees:\n%1 /bin/sh %2 /t\nIt rewrites files that TeX reads and "
                "ends by itself. Ending it would leave ls-R not updated, so that TeX would not "
                "find the files the earlier job installed. Try again once it has ended.")
            .arg(step)
            .arg(mktexlsr);
    EXPECT_EQ(QString::fromUtf8(terminal.readAll()).toStdString(), (told + "\n").toStdString());
    const std::optional<LockRefusal> refusal = Platform::readLockRefusal(files.lock.refusal);
    ASSERT_EQ(refusal, LockRefusal::Leftover);
    EXPECT_EQ(Platform::leftoverRefusalText(refusal->detail), told);
    writeFile(work.filePath("release"), "");
}

// The terminal's text is the box's for every kind of holders' lines.
TEST(TreeLock, TheTerminalTellsLeftHoldersAsTheBoxDoes)
{
    const char* const cases[] = {
        "12 sleep 600\n13 tex a.tex",
        "12 /usr/bin/perl /usr/bin/updmap --sys\n13 kpsewhich *\n14 updmap-user\n15 texhash",
        "12 /bin/sh\n13 fmtutil-sys  --all\n14 x\\x0a15 mktexlsr",
        "12",
    };
    QTemporaryDir work;
    const QString detail = work.filePath("detail");
    for (const char* holders : cases) {
        SCOPED_TRACE(holders);
        writeFile(detail, QByteArray(holders) + '\n');
        QProcess shell;
        shell.start("/bin/sh", {"-c", Platform::leftoverRefusalScript(detail)});
        ASSERT_TRUE(shell.waitForFinished(kEventWaitMs));
        EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()),
                  Platform::leftoverRefusalText(holders) + '\n');
    }
}
