#include "platform/workfolder.h"

#include "platform/folderaccess.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {
// Names are drawn again when taken; this many draws in a row all taken means
// something else is wrong with the folder.
constexpr int kMaxDraws = 1000;
// The user's alone.
constexpr mode_t kWorkFolderMode = 0700;

// Gives the folder just made at path its mode through a descriptor, so that
// the mode and the identity kept are those of the folder opened; removes it
// when that fails.
WorkFolder settle(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status;
    const bool settled = fd >= 0 && ::fchmod(fd, kWorkFolderMode) == 0 && ::fstat(fd, &status) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!settled) {
        ::rmdir(native.constData());
        return {};
    }
    return {path, quint64(status.st_dev), quint64(status.st_ino)};
}

WorkFolder madeFolder(const QString& parent, const QString& prefix, int digits)
{
    const QFileInfo parentInfo(parent);
    if (parent.isEmpty() || !parentInfo.isDir() || !parentInfo.isWritable())
        return {};
    const QDir parentDir(parentInfo.absoluteFilePath());
    quint32 lowest = 1;
    for (int digit = 1; digit < digits; ++digit)
        lowest *= 10;
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        const quint32 number = QRandomGenerator::global()->bounded(lowest, lowest * 10);
        const QString path = parentDir.filePath(prefix + QString::number(number));
        // mkdir fails on any existing item of that name, so a folder is never
        // shared; the umask may take from its mode, which is then set whole.
        if (::mkdir(QFile::encodeName(path).constData(), kWorkFolderMode) == 0)
            return settle(path);
        if (errno != EEXIST)
            return {};
    }
    return {};
}

} // namespace

QString WorkFolder::replaced() const
{
    struct stat status;
    QString change;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        change = errno == ENOENT ? u"it is gone"_s
                                 : u"it cannot be looked at ("_s +
                                       QString::fromLocal8Bit(std::strerror(errno)) + u')';
    else if (S_ISLNK(status.st_mode))
        change = u"a symbolic link has taken its place"_s;
    else if (!S_ISDIR(status.st_mode))
        change = u"something that is no folder has taken its place"_s;
    else if (quint64(status.st_dev) != device || quint64(status.st_ino) != inode)
        change = u"another folder has taken its place"_s;
    else if (status.st_uid != ::geteuid())
        change = u"it belongs to another user now"_s;
    else if ((status.st_mode & 07777) != kWorkFolderMode)
        change = u"its modes are %1 now, not %2"_s
                     .arg(uint(status.st_mode & 07777), 3, 8, QLatin1Char('0'))
                     .arg(uint(kWorkFolderMode), 3, 8, QLatin1Char('0'));
    else
        return {};
    return u"The folder "_s + path + u" is no longer the one this program made for the job: "_s +
           change + u". Nothing in it is run or read."_s;
}

bool checkWorkFolder(const WorkFolder& folder)
{
    const QString replaced = folder.replaced();
    if (!replaced.isEmpty())
        Ui::message(replaced);
    return replaced.isEmpty();
}

QString makeWorkFolder(const QString& parent)
{
    return makeWorkFolder(parent, u"tmp"_s, 7);
}

QString makeWorkFolder(const QString& parent, const QString& prefix, int digits)
{
    return madeFolder(parent, prefix, digits).path;
}

WorkFolder makeJobFolder(const QString& parent, QString* refusal)
{
    return makeJobFolder(parent, u"tmp"_s, 7, refusal);
}

WorkFolder makeJobFolder(const QString& parent, const QString& prefix, int digits, QString* refusal)
{
    refusal->clear();
    // A missing parent is the making's failure, told by the caller.
    if (QFileInfo(parent).isDir() && othersMayWrite(parent)) {
        *refusal = u"Nothing is made in "_s + parent +
                   u" for this job: another user could put a folder of their own in the place "
                   "of what it makes there.\n\n"_s +
                   unsafeFolderText(parent);
        return {};
    }
    return madeFolder(parent, prefix, digits);
}

bool writeWorkFile(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

bool copyWorkFile(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    struct stat status;
    const QByteArray bytes = source.readAll();
    // The mode bits themselves: Qt's permissions count what the user may do.
    return source.error() == QFileDevice::NoError && ::fstat(source.handle(), &status) == 0 &&
           writeWorkFile(to, bytes) &&
           ::chmod(QFile::encodeName(to).constData(), status.st_mode & 07777) == 0;
}

} // namespace Platform
