/*
 * Builds the command lines that take, keep, join and release a tree's lock, and turns their
 * outcomes into refusals; the locking itself happens in the taker they run. The lock file's path
 * comes from two globals that setVariableTrees fills, so it must run before treeLockFile can name
 * a file. An outcome comes back as an exit status to refusalOfStatus, or through a file that the
 * shell text of lockRefusalNote writes and readLockRefusal parses: the words in those two must
 * match.
 */
#include "platform/treelock.h"

#include "platform/shq.h"
#include "platform/treelock_taker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

QString systemVarTree;
QString userVarTree;

QString knownFolder(const QString& path)
{
    // Cleaning turns "/var/texmf/" into "/var/texmf", so treeLockFile can join the lock's name
    // with one slash.
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

// The taker (platform/treelock_taker.py, which says what it does), run as
// "python3 -I -S -c TAKER MODE LOCKFILE ...": the shell cannot open a file
// without following links or blocking, nor take a lock.
QStringList takerCommand(const char* mode, const QString& file)
{
    // -I keeps Python's environment variables and the user's own modules out of the run, -S the
    // site packages. What follows the script reaches it by position, so the callers append job,
    // then descriptor, and the process id comes last.
    return {u"/usr/bin/python3"_s,   u"-I"_s, u"-S"_s, u"-c"_s, QString::fromUtf8(kTaker),
            QLatin1StringView(mode), file};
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

QString newJobToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString token;
    // Each word is padded to 8 hex digits (0x1f gives "0000001f"), so a token is 32 characters
    // long.
    for (const quint32 word : words)
        token += u"%1"_s.arg(qulonglong(word), 8, 16, QChar(u'0'));
    return token;
}

QStringList lockPreparingCommand(const QString& file)
{
    return takerCommand("prepare", file);
}

QStringList lockTakingPrefix(const QString& file, const QString& job, int fd)
{
    return takerCommand("take", file) << job << QString::number(fd);
}

QStringList lockReleasingPrefix(const QString& file, const QString& job, int fd)
{
    return takerCommand("release", file) << job << QString::number(fd);
}

QStringList lockHoldingCommand(const QString& file, const QString& job)
{
    return takerCommand("hold", file) << job;
}

QStringList lockJoiningPrefix(const QString& file, const QString& job)
{
    return takerCommand("join", file) << job;
}

std::optional<LockRefusal> refusalOfStatus(int status, const QString& printed, const QString& file)
{
    // kLockMoved has no case and ends as Unmade: a caller that wants to open the file again must
    // look at the status first.
    switch (status) {
    case kLockTaken:
        return std::nullopt;
    case kLockHeld:
        return LockRefusal{LockRefusal::Held, printed.trimmed()};
    case kLockLeftover:
        return LockRefusal{LockRefusal::Leftover, printed.trimmed()};
    case kLockUnsafe:
        return LockRefusal{LockRefusal::Unsafe, QFileInfo(file).path()};
    case kLockAnchorEnded:
        // Told only to a caller that /proc does not show as running (its
        // own killed caller reads nothing): the lock could not be taken.
    default:
        return LockRefusal{LockRefusal::Unmade};
    }
}

QString lockRefusalNote(const QString& path, const QString& file, const QString& detail)
{
    if (path.isEmpty())
        return u":\n"_s;
    // All the values go in with one arg() call, so a "%1" inside a path is not replaced in its
    // turn. For an unsafe folder /t/var the file written reads "unsafe", then "/t/var" on the next
    // line.
    return u"case \"$kw_lock\" in\n"
           "    %1) kw_why=held ;;\n"
           "    %2) kw_why=leftover ;;\n"
           "    %3) kw_why=unsafe; printf '%s\\n' %4 > %5 ;;\n"
           "    *) kw_why=unmade ;;\n"
           "    esac\n"
           "    { echo \"$kw_why\"; /bin/cat %5 2>/dev/null; } > %6\n"_s.arg(
               QString::number(kLockHeld), QString::number(kLockLeftover),
               QString::number(kLockUnsafe), shq(QFileInfo(file).path()), shq(detail), shq(path));
}

std::optional<LockRefusal> readLockRefusal(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    // The first line is the kind, the rest its detail: "leftover\n12 tex\n13 sh\n" gives two
    // processes.
    const QString word = text.section(u'\n', 0, 0).trimmed();
    const QString detail = text.section(u'\n', 1).trimmed();
    if (word == u"held"_s)
        return LockRefusal{LockRefusal::Held, detail};
    if (word == u"leftover"_s)
        return LockRefusal{LockRefusal::Leftover, detail};
    if (word == u"unsafe"_s)
        return LockRefusal{LockRefusal::Unsafe, detail};
    return LockRefusal{LockRefusal::Unmade};
}

} // namespace Platform
