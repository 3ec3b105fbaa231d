#include "platform/joblock.h"

#include "platform/busywait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <array>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Platform {

struct JobLock::Held {
    int fd = -1;
    QString file;
    QString token;

    ~Held()
    {
        if (fd >= 0)
            releaseTreeLock(file, token, fd);
    }
};

namespace {

// The token of the JobLock that holds each writer's lock now.
std::array<QString, 2> heldTokens;

QString& heldToken(TreeWriter writer)
{
    return heldTokens[writer == TreeWriter::System ? 0 : 1];
}

// The descriptor the taker is given the file on.
constexpr int kTakerFd = 3;
// How long a take runs before the busy state offers to stop it: most are
// over sooner.
constexpr int kQuietTakeMs = 500;
const QString kWaitingText = u"Waiting for the lock of the trees that the job writes."_s;
// How often a take opens the file again when its path came to name another.
constexpr int kMostMoves = 10;

// The taker's words, followed by the program's process id: the program is
// the job's anchor.
QStringList anchoredByProgram(QStringList taker)
{
    return taker << QString::number(::getpid());
}

// Starts the taker program, sharing the program's descriptor fd of the file
// (if any) as its fd 3.
void startTaker(QProcess& take, const QStringList& taker, int fd)
{
    take.setStandardInputFile(QProcess::nullDevice());
    take.setStandardErrorFile(QProcess::nullDevice());
    if (fd >= 0) {
        take.setChildProcessModifier([fd] {
            if (fd == kTakerFd)
                ::fcntl(fd, F_SETFD, 0);
            else
                ::dup2(fd, kTakerFd);
        });
    }
    take.start(taker.first(), taker.mid(1));
}

// Runs the taker program; its status, or nothing when the user stopped it
// (or it could not run). What it printed goes to printed.
std::optional<int> runTaker(const QStringList& taker, int fd, QByteArray& printed)
{
    QProcess take;
    startTaker(take, taker, fd);
    if (!take.waitForStarted(-1))
        return std::nullopt;
    // The windows go on painting under the busy state while the take runs.
    const auto ended = [&take] {
        return take.state() == QProcess::NotRunning || take.waitForFinished(0);
    };
    const QDeadlineTimer quiet(kQuietTakeMs);
    waitUntil(
        kWaitingText, [&] { return ended() || quiet.hasExpired(); }, &take);
    if (waitUntil(kWaitingText, ended, &take, StopOffer::Offered) == WaitEnd::Stopped && !ended()) {
        ::kill(static_cast<pid_t>(take.processId()), SIGKILL);
        take.waitForFinished(-1);
        return std::nullopt;
    }
    printed = take.readAllStandardOutput();
    if (take.exitStatus() != QProcess::NormalExit)
        return kLockUnmade;
    return take.exitCode();
}

} // namespace

LockTake takeTreeLock(const QString& file, const QString& job)
{
    const QByteArray path = QFile::encodeName(file);
    for (int move = 0; move < kMostMoves; ++move) {
        QByteArray printed;
        std::optional<int> status = runTaker(lockPreparingCommand(file), -1, printed);
        if (!status)
            return {-1, LockRefusal{LockRefusal::Stopped}};
        if (*status != kLockTaken)
            return {-1, refusalOfStatus(*status, QString::fromLocal8Bit(printed), file)};
        const int fd =
            ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return {-1, LockRefusal{LockRefusal::Unmade}};
        status = runTaker(anchoredByProgram(lockTakingPrefix(file, job, kTakerFd)), fd, printed);
        if (status == kLockTaken)
            return {fd, std::nullopt};
        ::close(fd);
        if (!status)
            return {-1, LockRefusal{LockRefusal::Stopped}};
        if (*status != kLockMoved)
            return {-1, refusalOfStatus(*status, QString::fromLocal8Bit(printed), file)};
    }
    return {-1, LockRefusal{LockRefusal::Unmade}};
}

void releaseTreeLock(const QString& file, const QString& job, int fd)
{
    // Waits for nothing but the taker itself: no busy state, no stop.
    QProcess release;
    startTaker(release, anchoredByProgram(lockReleasingPrefix(file, job, kTakerFd)), fd);
    release.waitForFinished(-1);
    ::close(fd);
}

JobLock::JobLock(TreeWriter writer) : m_writer(writer)
{
    const QString file = treeLockFile(writer);
    if (file.isEmpty() || !heldToken(writer).isEmpty())
        return;
    auto held = std::make_unique<Held>();
    held->token = newJobToken();
    const LockTake take = takeTreeLock(file, held->token);
    m_refusal = take.refusal;
    if (m_refusal)
        return;
    held->fd = take.fd;
    held->file = file;
    m_held = std::move(held);
    heldToken(writer) = m_held->token;
}

JobLock::~JobLock()
{
    if (m_held)
        heldToken(m_writer).clear();
}

QString JobLock::token(TreeWriter writer)
{
    return heldToken(writer);
}

ChainLock chainLock(TreeWriter writer, const QString& refusal, const QString& rights)
{
    return {treeLockFile(writer), refusal, rights, JobLock::token(writer)};
}

} // namespace Platform
