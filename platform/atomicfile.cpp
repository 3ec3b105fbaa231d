#include "platform/atomicfile.h"

#include "platform/descriptor.h"
#include "platform/folderaccess.h"
#include "platform/textbytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

// Links followed in a row before the writing gives up, as the kernel does.
constexpr int kMaxLinks = 40;
// Names drawn for a temporary file before giving up: each draw taken means
// another file of that name, which is never reused.
constexpr int kMaxDraws = 100;

// Writes straight to a descriptor, keeping the system's reason for a failed
// write (a QFile's may read "Unknown error" by the time it is asked).
class DescriptorDevice : public QIODevice {
public:
    explicit DescriptorDevice(int fd) : m_fd(fd) { open(QIODevice::WriteOnly | Unbuffered); }
    int failure() const { return m_errno; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        qint64 done = 0;
        while (done < size) {
            const ssize_t wrote = ::write(m_fd, data + done, size_t(size - done));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote < 0) {
                m_errno = errno;
                setErrorString(errorText(m_errno));
                return -1;
            }
            done += wrote;
        }
        return done;
    }

private:
    int m_fd;
    int m_errno = 0;
};

// A temporary file made exclusively in the folder, and its name there.
struct Temporary {
    int fd = -1;
    QByteArray name;
};

Temporary makeTemporary(int folderFd, mode_t mode)
{
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        const QByteArray name =
            ".kernwick-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = ::openat(folderFd, name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0)
            return {fd, name};
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

// How writeAt ended: "" when written, else the reason, and whether the place
// itself was refused.
struct Outcome {
    QString error;
    bool placeRefused = false;
};

Outcome refused(const QString& why)
{
    return {why, true};
}

// What stands at a name, for the text that refuses it.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return u"a folder"_s;
    if (S_ISFIFO(mode))
        return u"a FIFO (a named pipe)"_s;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return u"a device"_s;
    if (S_ISSOCK(mode))
        return u"a socket"_s;
    return u"no plain file"_s;
}

// Writes name in the folder (a new file, or one keeping keptMode); without a
// writer, only looks whether the folder may be written.
Outcome replace(int folderFd, const QByteArray& name, std::optional<mode_t> keptMode,
                const std::function<bool(QIODevice&)>* writer)
{
    if (!writer)
        return {::faccessat(folderFd, ".", W_OK, AT_EACCESS) == 0 ? QString() : errorText(errno)};
    QString error;
    replaceInFolder(folderFd, name, 0666, keptMode, *writer, &error);
    return {error};
}

// Writes the file path (relative to baseFd, or absolute) shown as shown; subject
// is how the text names what stands at it ("it", or the target of a link).
// Without a writer, only looks whether it could be written there.
Outcome writeAt(int baseFd, const QByteArray& path, const QString& shown, const QString& subject,
                int links, const std::function<bool(QIODevice&)>* writer)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray name = path.mid(slash + 1);
    const QByteArray folderPath = slash < 0 ? QByteArray(".") : slash == 0 ? "/" : path.left(slash);
    const QString shownFolder = QFileInfo(shown).absolutePath();
    if (name.isEmpty() || name == "." || name == "..")
        return refused(subject + u" names no file."_s);
    const Descriptor folder(
        ::openat(baseFd, folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return {u"its folder "_s + shownFolder + u" cannot be opened: "_s + errorText(errno)};
    if (othersMayWrite(folder.get())) {
        const QString why = unsafeFolderText(shownFolder);
        return refused(u"users other than its owner may write to its folder "_s + shownFolder +
                       u", so another user could have put a link or a file of their own in "
                       "its place: nothing is written there."_s +
                       (why.isEmpty() ? QString() : u"\n\n"_s + why));
    }
    struct stat status;
    if (::fstatat(folder.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return {subject + u" cannot be looked at: "_s + errorText(errno)};
        return replace(folder.get(), name, std::nullopt, writer);
    }
    if (S_ISLNK(status.st_mode)) {
        // Followed only as the kernel's rule for shared folders would follow
        // it, whatever the system's setting: the link is the program's
        // user's own, in a folder nobody else may write to.
        if (status.st_uid != ::geteuid())
            return refused(subject + u" is a symbolic link of another user (user ID "_s +
                           QString::number(status.st_uid) +
                           u"), which is not followed: nothing is written through it."_s);
        if (links >= kMaxLinks)
            return {subject + u": "_s + errorText(ELOOP)};
        QByteArray target(status.st_size > 0 ? status.st_size + 1 : 4096, '\0');
        const ssize_t size =
            ::readlinkat(folder.get(), name.constData(), target.data(), target.size());
        if (size < 0)
            return {subject + u" cannot be read: "_s + errorText(errno)};
        target.truncate(size);
        const QString targetText = bytesShownApart(target);
        const QString targetShown =
            QDir::cleanPath(target.startsWith('/') ? targetText : shownFolder + u'/' + targetText);
        return writeAt(folder.get(), target, targetShown,
                       u"the symbolic link's target "_s + targetShown, links + 1, writer);
    }
    if (!S_ISREG(status.st_mode))
        return refused(subject + u" is "_s + kindOf(status.st_mode) +
                       u", not a plain file: nothing is written to it."_s);
    return replace(folder.get(), name, mode_t(status.st_mode & 0777), writer);
}

// The writing, or only the look (writer nullptr).
Outcome writeOrLook(const QString& path, const std::function<bool(QIODevice&)>* writer)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return writeAt(AT_FDCWD, QFile::encodeName(absolute), absolute, u"it"_s, 0, writer);
}

} // namespace

bool replaceInFolder(int folderFd, const QByteArray& name, mode_t mode,
                     std::optional<mode_t> keptMode, const std::function<bool(QIODevice&)>& writer,
                     QString* error, struct stat* written)
{
    // A file that keeps modes stays the user's alone until they are set.
    const Temporary temporary = makeTemporary(folderFd, keptMode ? 0600 : mode);
    if (temporary.fd < 0) {
        *error = errorText(errno);
        return false;
    }
    const Descriptor fd(temporary.fd);
    int failure = 0;
    {
        DescriptorDevice device(fd.get());
        if (!writer(device))
            failure = device.failure() != 0 ? device.failure() : EIO;
    }
    if (failure == 0 &&
        (::fsync(fd.get()) != 0 || (keptMode && ::fchmod(fd.get(), *keptMode) != 0) ||
         (written && ::fstat(fd.get(), written) != 0) ||
         ::renameat(folderFd, temporary.name.constData(), folderFd, name.constData()) != 0))
        failure = errno;
    if (failure == 0)
        return true;
    ::unlinkat(folderFd, temporary.name.constData(), 0);
    *error = errorText(failure);
    return false;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error,
                         bool* placeRefused)
{
    return writeFileAtomically(
        path, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); }, error,
        placeRefused);
}

QString atomicWriteRefusal(const QString& path, bool* placeRefused)
{
    const Outcome outcome = writeOrLook(path, nullptr);
    if (placeRefused)
        *placeRefused = outcome.placeRefused;
    return outcome.error;
}

bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer,
                         QString* error, bool* placeRefused)
{
    const Outcome outcome = writeOrLook(path, &writer);
    if (error)
        *error = outcome.error;
    if (placeRefused)
        *placeRefused = outcome.placeRefused;
    return outcome.error.isEmpty();
}

} // namespace Platform
