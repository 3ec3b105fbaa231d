#include "platform/treecopy.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

class Copier {
public:
    Copier(TreeCopy& result, const QString& source, const struct stat& target)
        : m_result(result), m_source(source), m_target(target)
    {}

    // Copies the items of the source folder from (opened by the caller, or
    // -1 with the reason in errno) into the target folder to.
    bool copyTop(int from, int to)
    {
        struct stat status;
        return openedSource(from, status) && copyContents(from, to);
    }

    std::vector<QByteArray>& notCopied() { return m_notCopied; }

private:
    // Copies the items of the open folder from (taken over and closed) into
    // the open folder to (left open).
    bool copyContents(int from, int to)
    {
        DIR* folder = ::fdopendir(from);
        if (!folder)
            return closeAndFail(from);
        const std::size_t length = m_relative.size();
        bool ok = true;
        while (ok) {
            errno = 0;
            const dirent* entry = ::readdir(folder);
            if (!entry) {
                ok = errno == 0 || fail();
                break;
            }
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            if (length > 0)
                m_relative.append(1, '/');
            m_relative.append(name);
            ok = copyEntry(::dirfd(folder), to, name, entry->d_type);
            m_relative.resize(length);
        }
        ::closedir(folder);
        return ok;
    }

    // Reads the status of a source folder as opened (-1 with the reason in
    // errno) and refuses the target itself; on failure the folder is closed.
    bool openedSource(int folder, struct stat& status)
    {
        if (folder < 0 || ::fstat(folder, &status) != 0)
            return closeAndFail(folder);
        if (isTarget(status)) {
            errno = EINVAL;
            return closeAndFail(folder);
        }
        return true;
    }

    // Whether status is the target's: a source holding the target would be
    // copied into itself without end.
    bool isTarget(const struct stat& status) const
    {
        return status.st_dev == m_target.st_dev && status.st_ino == m_target.st_ino;
    }

    bool copyEntry(int from, int to, const char* name, unsigned char type)
    {
        if (type == DT_UNKNOWN) {
            struct stat status;
            if (::fstatat(from, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                return fail();
            type = static_cast<unsigned char>(IFTODT(status.st_mode));
        }
        if (type == DT_DIR)
            return copyFolder(from, to, name);
        if (type == DT_REG)
            return copyFile(from, to, name);
        m_notCopied.push_back(QByteArray::fromStdString(m_relative));
        return true;
    }

    bool copyFolder(int from, int to, const char* name)
    {
        const int source = ::openat(from, name, kOpenFolder);
        struct stat status;
        if (!openedSource(source, status))
            return false;
        // The owner may write into the copy until it is filled.
        const mode_t mode = status.st_mode & 0777;
        if (::mkdirat(to, name, mode | S_IRWXU) != 0)
            return closeAndFail(source);
        const int target = ::openat(to, name, kOpenFolder);
        if (target < 0)
            return closeAndFail(source);
        bool ok = copyContents(source, target);
        if (ok && (mode & S_IRWXU) != S_IRWXU) {
            struct stat made;
            ok = (::fstat(target, &made) == 0 &&
                  ::fchmod(target, made.st_mode & 07777 & ~(S_IRWXU & ~mode)) == 0) ||
                 fail();
        }
        ::close(target);
        return ok;
    }

    bool copyFile(int from, int to, const char* name)
    {
        // Not blocking: a pipe put in the file's place is found, not waited on.
        const int source = ::openat(from, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat status;
        if (source < 0 || ::fstat(source, &status) != 0)
            return closeAndFail(source);
        if (!S_ISREG(status.st_mode)) {
            ::close(source);
            m_notCopied.push_back(QByteArray::fromStdString(m_relative));
            return true;
        }
        const int target =
            ::openat(to, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 0777);
        if (target < 0)
            return closeAndFail(source);
        bool ok = copyBytes(source, target, status.st_size) || fail();
        ::close(source);
        ok = (::close(target) == 0 || fail()) && ok;
        return ok;
    }

    // Copies size bytes in the kernel, or by reading and writing where the
    // file systems do not allow that; a file that shrank meanwhile ends early.
    static bool copyBytes(int source, int target, off_t size)
    {
        while (size > 0) {
            const ssize_t copied =
                ::copy_file_range(source, nullptr, target, nullptr, std::size_t(size), 0);
            if (copied > 0)
                size -= copied;
            else if (copied == 0)
                return true;
            else if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
                return readAndWrite(source, target);
            else if (errno != EINTR)
                return false;
        }
        return true;
    }

    static bool readAndWrite(int source, int target)
    {
        std::vector<char> buffer(std::size_t(1) << 16);
        for (;;) {
            const ssize_t read = ::read(source, buffer.data(), buffer.size());
            if (read == 0)
                return true;
            if (read < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            for (ssize_t written = 0; written < read;) {
                const ssize_t step =
                    ::write(target, buffer.data() + written, std::size_t(read - written));
                if (step < 0 && errno != EINTR)
                    return false;
                written += std::max<ssize_t>(step, 0);
            }
        }
    }

    bool closeAndFail(int descriptor)
    {
        const int error = errno;
        if (descriptor >= 0)
            ::close(descriptor);
        errno = error;
        return fail();
    }

    // Keeps the first failure, at the current path (the source's own for
    // the source); always false.
    bool fail()
    {
        if (m_result.errorCode == 0) {
            m_result.errorCode = errno;
            const QString path = m_relative.empty()
                                     ? m_source
                                     : QFile::decodeName(QByteArray::fromStdString(m_relative));
            m_result.error = path + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
        }
        return false;
    }

    TreeCopy& m_result;
    const QString& m_source;
    const struct stat& m_target;
    std::string m_relative; // the current path below the source
    std::vector<QByteArray> m_notCopied;
};

} // namespace

TreeCopy copyTreeContents(const QString& folder, const QString& target)
{
    TreeCopy result;
    const int to = ::open(QFile::encodeName(target).constData(), kOpenFolder);
    struct stat targetStatus;
    if (to < 0 || ::fstat(to, &targetStatus) != 0) {
        result.errorCode = errno;
        result.error = target + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
        if (to >= 0)
            ::close(to);
        return result;
    }
    Copier copier(result, folder, targetStatus);
    result.copied = copier.copyTop(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), to);
    ::close(to);
    std::vector<QByteArray>& notCopied = copier.notCopied();
    std::sort(notCopied.begin(), notCopied.end());
    for (const QByteArray& path : notCopied)
        result.notCopied << QFile::decodeName(path);
    return result;
}

} // namespace Platform
