#include "platform/treelock.h"

#include "platform/shq.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

QString systemVarTree;
QString userVarTree;

QString knownFolder(const QString& path)
{
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

// The taker, run as "python3 -I -S -c TAKER LOCKFILE JOBPIPE": the shell
// cannot open a file without following links or blocking, nor hand a
// descriptor to a process that outlives it. The lock file holds the mark of
// the job pipe whose holder keeps it (its device and inode, then its path),
// so that another process of that job joins the lock instead of being
// refused. A holder whose job has ended clears the mark before it lets go;
// a taker that finds the lock held by a job whose pipe nobody keeps open any
// more waits for that holder to go, and one that cannot tell waits a moment.
constexpr auto kTaker = R"(import fcntl, os, select, signal, stat, struct, sys, time

UNMADE, HELD = 1, 75
me = os.geteuid()


def others_may_write(fd):
    st = os.fstat(fd)
    if st.st_uid not in (me, 0) or st.st_mode & 0o022:
        return True
    try:
        acl = os.getxattr(fd, 'system.posix_acl_access')
    except OSError:
        return False
    # Entries after the version: tag, permissions, id. Named users (2) other
    # than the taker, the group (4), named groups (8) and others (32).
    for at in range(4, len(acl) - 7, 8):
        tag, perm, who = struct.unpack_from('<HHI', acl, at)
        if perm & 2 and (tag in (4, 8, 32) or (tag == 2 and who != me)):
            return True
    return False


def opened(path):
    folder, name = os.path.split(path)
    os.umask(0o022)
    os.makedirs(folder, 0o755, exist_ok=True)
    os.umask(0o077)
    dfd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    if others_may_write(dfd):
        return None
    try:
        if not stat.S_ISREG(os.stat(name, dir_fd=dfd, follow_symlinks=False).st_mode):
            return None
    except FileNotFoundError:
        pass
    fd = os.open(name, os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_NOCTTY,
                 0o600, dir_fd=dfd)
    st = os.fstat(fd)
    if not stat.S_ISREG(st.st_mode) or st.st_uid != me or st.st_nlink != 1:
        return None
    if st.st_mode & 0o7777 != 0o600:
        os.fchmod(fd, 0o600)
    return fd


def left(pipe):
    # No process of the job keeps its pipe open for writing any more.
    try:
        while os.read(pipe, 512):
            pass
        return True
    except BlockingIOError:
        return False


def hold(fd, pipe, mark):
    if os.fork():
        return
    os.setsid()
    for sig in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM, signal.SIGPIPE):
        signal.signal(sig, signal.SIG_IGN)
    null = os.open(os.devnull, os.O_RDWR)
    for n in (0, 1, 2):
        os.dup2(null, n)
    for n in map(int, os.listdir('/proc/self/fd')):
        if n not in (0, 1, 2, fd, pipe):
            try:
                os.close(n)
            except OSError:
                pass
    watch = select.poll()
    watch.register(pipe, select.POLLIN)
    while True:
        watch.poll()
        if left(pipe):
            os.ftruncate(fd, 0)
            if left(pipe):
                os._exit(0)
            os.pwrite(fd, mark, 0)


def ended(mark):
    # Whether the job whose holder wrote mark has ended (True), still runs
    # (False), or cannot be told of (None).
    ident, _, path = mark.rstrip(b'\n').partition(b' ')
    try:
        pipe = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_NOFOLLOW)
    except OSError:
        return None
    try:
        st = os.fstat(pipe)
        if not stat.S_ISFIFO(st.st_mode) or b'%d:%d' % (st.st_dev, st.st_ino) != ident:
            return None
        return left(pipe)
    finally:
        os.close(pipe)


def take(path, job):
    try:
        pipe = os.open(job, os.O_RDONLY | os.O_NONBLOCK | os.O_NOFOLLOW)
        st = os.fstat(pipe)
        if not stat.S_ISFIFO(st.st_mode) or left(pipe):
            return UNMADE
        fd = opened(path)
        if fd is None:
            return UNMADE
        ident = b'%d:%d' % (st.st_dev, st.st_ino)
        mark = ident + b' ' + os.fsencode(os.path.abspath(job)) + b'\n'
        start = time.monotonic()
        while True:
            try:
                fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                pass
            held = os.pread(fd, 4096, 0)
            if held.partition(b' ')[0] == ident:
                return 0
            gone = ended(held) if held else None
            waited = time.monotonic() - start
            if gone is False or waited > (10 if gone else 1):
                return HELD
            time.sleep(0.01)
        os.ftruncate(fd, 0)
        os.pwrite(fd, mark, 0)
    except OSError:
        return UNMADE
    hold(fd, pipe, mark)
    return 0


sys.exit(take(sys.argv[1], sys.argv[2]))
)";

// The job pipe of a chain: its job's, or its own beside its refusal file.
QString jobPipe(const ChainLock& lock)
{
    return lock.job.isEmpty() ? lock.refusal + u".job"_s : lock.job;
}

} // namespace

void setVariableTrees(const QString& systemVar, const QString& userVar)
{
    systemVarTree = knownFolder(systemVar);
    userVarTree = knownFolder(userVar);
}

QString treeLockFile(TreeWriter writer)
{
    const QString& folder = writer == TreeWriter::System ? systemVarTree : userVarTree;
    return folder.isEmpty() ? QString() : folder + u'/' + kTreeLockName;
}

QStringList lockTakerCommand(const QString& file, const QString& jobPipe)
{
    return {u"/usr/bin/python3"_s,     u"-I"_s, u"-S"_s, u"-c"_s,
            QString::fromUtf8(kTaker), file,    jobPipe};
}

QString jobPipeOpening(const ChainLock& lock)
{
    // The pipe lies in a folder of the job's own; a link is none.
    const QString pipe = shq(jobPipe(lock));
    return u"[ ! -h %1 ] && { [ -p %1 ] || (umask 077 && /usr/bin/mkfifo %1) 2>/dev/null; } &&\n"
           "   [ ! -h %1 ] && [ -p %1 ] && { command exec 9<> %1; } 2>/dev/null"_s.arg(pipe);
}

QString lockTakingCommand(const ChainLock& lock)
{
    QStringList command = lockTakerCommand(lock.file, jobPipe(lock));
    if (!lock.rights.isEmpty())
        command.prepend(lock.rights);
    return shqJoin(command);
}

std::optional<LockRefusal> refusalOfStatus(int status)
{
    if (status == kLockTaken)
        return std::nullopt;
    return status == kLockHeld ? LockRefusal::Held : LockRefusal::Unmade;
}

QString lockRefusalNote(const QString& path)
{
    if (path.isEmpty())
        return u":\n"_s;
    return u"if [ \"$kw_lock\" -eq %1 ]; then echo held > %2; else echo unmade > %2; fi\n"_s.arg(
        QString::number(kLockHeld), shq(path));
}

std::optional<LockRefusal> readLockRefusal(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll().trimmed() == "held" ? LockRefusal::Held : LockRefusal::Unmade;
}

} // namespace Platform
