#include "platform/namedjobfolder.h"

#include "platform/folderaccess.h"
#include "platform/plainname.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

// The user's alone, as a work folder is.
constexpr mode_t kFolderMode = 0700;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// parent opened by descriptor, only while it is the folder of its handle;
// -1 with why not in refusal.
int openParent(const WorkFolder& parent, QString* refusal)
{
    *refusal = parent.replaced();
    if (!refusal->isEmpty())
        return -1;
    Descriptor fd(::open(QFile::encodeName(parent.path).constData(), kFolderFlags));
    struct stat status;
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0) {
        *refusal = u"The folder "_s + parent.path + u" cannot be opened: "_s + errorText(errno);
        return -1;
    }
    if (quint64(status.st_dev) != parent.device || quint64(status.st_ino) != parent.inode) {
        *refusal = u"The folder "_s + parent.path +
                   u" changed while it was opened. Nothing is made or used in it."_s;
        return -1;
    }
    return fd.release();
}

QString notUsedText(const QString& path, const QString& why)
{
    return u"The folder "_s + path + u" is not used for this job: "_s + why;
}

// What has the name in folder fd, told as why it is not used.
QString whatIsThere(int folderFd, const QByteArray& name)
{
    struct stat status;
    if (::fstatat(folderFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errorText(errno) + u'.';
    if (S_ISLNK(status.st_mode))
        return u"it is a symbolic link, which is not followed."_s;
    if (!S_ISDIR(status.st_mode))
        return u"it is no folder."_s;
    return u"a folder of that name is there already."_s;
}

} // namespace

WorkFolder makeNamedJobFolder(const WorkFolder& parent, const QString& name, QString* refusal)
{
    const QString path = QDir(parent.path).filePath(name);
    if (!isPlainPathComponent(name)) {
        *refusal = notUsedText(path, u"it names no folder directly in "_s + parent.path + u'.');
        return {};
    }
    const Descriptor dir(openParent(parent, refusal));
    if (dir.get() < 0)
        return {};
    const QByteArray native = QFile::encodeName(name);
    // mkdirat fails on anything that has the name, a link included.
    if (::mkdirat(dir.get(), native.constData(), kFolderMode) != 0) {
        *refusal = errno == EEXIST
                       ? notUsedText(path, whatIsThere(dir.get(), native))
                       : u"The folder "_s + path + u" cannot be made: "_s + errorText(errno) + u'.';
        return {};
    }
    // The umask may take from its mode, which is then set whole.
    const Descriptor made(::openat(dir.get(), native.constData(), kFolderFlags));
    struct stat status;
    if (made.get() < 0 || ::fchmod(made.get(), kFolderMode) != 0 ||
        ::fstat(made.get(), &status) != 0) {
        *refusal = u"The folder "_s + path + u" cannot be made: "_s + errorText(errno) + u'.';
        ::unlinkat(dir.get(), native.constData(), AT_REMOVEDIR);
        return {};
    }
    refusal->clear();
    return {path, quint64(status.st_dev), quint64(status.st_ino)};
}

WorkFolder ownNamedJobFolder(const WorkFolder& parent, const QString& name, QString* refusal)
{
    const QString path = QDir(parent.path).filePath(name);
    if (!isPlainPathComponent(name))
        return makeNamedJobFolder(parent, name, refusal);
    const Descriptor dir(openParent(parent, refusal));
    if (dir.get() < 0)
        return {};
    const QByteArray native = QFile::encodeName(name);
    struct stat status;
    if (::fstatat(dir.get(), native.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 &&
        errno == ENOENT)
        return makeNamedJobFolder(parent, name, refusal);
    const Descriptor found(::openat(dir.get(), native.constData(), kFolderFlags));
    if (found.get() < 0 || ::fstat(found.get(), &status) != 0) {
        *refusal = notUsedText(path, whatIsThere(dir.get(), native));
        return {};
    }
    if (status.st_uid != ::geteuid()) {
        *refusal = notUsedText(path, u"it belongs to another user, who could put files of "
                                     "their own in it."_s);
        return {};
    }
    if (othersMayWrite(path)) {
        *refusal = notUsedText(path, u"another user could put files of their own in it.\n\n"_s +
                                         unsafeFolderText(path));
        return {};
    }
    const WorkFolder folder{path, quint64(status.st_dev), quint64(status.st_ino), false};
    // Still the folder opened: no other took its name meanwhile.
    *refusal = folder.replaced();
    return refusal->isEmpty() ? folder : WorkFolder();
}

} // namespace Platform
