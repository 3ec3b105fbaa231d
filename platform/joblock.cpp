#include "platform/joblock.h"

#include "platform/process.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <array>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Platform {

// The job's pipe, which the program keeps open for writing while the job
// runs: the holder of the lock lets go once nobody does.
struct JobLock::Held {
    QTemporaryDir folder; // private (0700)
    QString pipe = folder.filePath(u"job"_s);
    int fd = -1;

    ~Held()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool opened()
    {
        if (!folder.isValid() || ::mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0)
            return false;
        // Read and write: opening a pipe for writing alone would wait for a
        // reader.
        fd = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        return fd >= 0;
    }
};

namespace {

// The job pipe of the JobLock that holds each writer's lock now.
std::array<QString, 2> heldPipes;

QString& heldPipe(TreeWriter writer)
{
    return heldPipes[writer == TreeWriter::System ? 0 : 1];
}

// Takes file for the job's pipe: nothing when taken, else why not. The take
// never waits long, and is no step of the job that the busy state would name.
std::optional<LockRefusal> taken(const QString& file, const QString& pipe)
{
    const QStringList taker = lockTakerCommand(file, pipe);
    QProcess take;
    take.setStandardInputFile(QProcess::nullDevice());
    take.setStandardOutputFile(QProcess::nullDevice());
    take.setStandardErrorFile(QProcess::nullDevice());
    take.start(taker.first(), taker.mid(1));
    if (!take.waitForFinished(queryTimeoutMs())) {
        take.kill();
        take.waitForFinished(-1);
        return LockRefusal::Unmade;
    }
    return take.exitStatus() == QProcess::NormalExit ? refusalOfStatus(take.exitCode())
                                                     : LockRefusal::Unmade;
}

} // namespace

JobLock::JobLock(TreeWriter writer) : m_writer(writer)
{
    const QString file = treeLockFile(writer);
    if (file.isEmpty() || !heldPipe(writer).isEmpty())
        return;
    auto held = std::make_unique<Held>();
    if (!held->opened()) {
        m_refusal = LockRefusal::Unmade;
        return;
    }
    m_refusal = taken(file, held->pipe);
    if (m_refusal)
        return;
    m_held = std::move(held);
    heldPipe(writer) = m_held->pipe;
}

JobLock::~JobLock()
{
    if (m_held)
        heldPipe(m_writer).clear();
}

QString JobLock::pipe(TreeWriter writer)
{
    return heldPipe(writer);
}

ChainLock chainLock(TreeWriter writer, const QString& refusal, const QString& rights)
{
    return {treeLockFile(writer), refusal, rights, JobLock::pipe(writer)};
}

} // namespace Platform
