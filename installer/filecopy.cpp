#include "installer/filecopy.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace Module1 {

namespace {

// The modes of what the installer makes and writes.
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;
constexpr mode_t kProgramMode = 0755;

fs::path nativePath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

int writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

int copyContents(int from, int to)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (const int code = writeAll(to, buffer, got))
            return code;
    }
}

// The temporaries of target's copies that an ended run left: ".NAME.XXXXXX",
// ordinary files beside it. A new copy removes them before making its own.
void removeLeftoverTemporaries(const fs::path& target)
{
    const std::string stem = "." + target.filename().string() + ".";
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(target.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != stem.size() + 6 || name.compare(0, stem.size(), stem) != 0 ||
            !std::all_of(name.begin() + stem.size(), name.end(),
                         [](unsigned char c) { return std::isalnum(c) != 0; }) ||
            !entry.is_regular_file(error) || entry.is_symlink(error))
            continue;
        fs::remove(entry.path(), error);
    }
}

// Makes target a link like source (a link), replacing a file or link there.
int copyLink(const fs::path& source, const fs::path& target)
{
    std::error_code missing; // a missing target is no error
    const fs::file_status there = fs::symlink_status(target, missing);
    std::error_code error;
    if (fs::is_symlink(there) || fs::is_regular_file(there))
        fs::remove(target, error);
    if (!error)
        fs::copy_symlink(source, target, error);
    return error.value();
}

// Fills a temporary beside target with fill, gives it mode and renames it
// over target; a failure removes the temporary. Temporaries an ended run left
// are removed first.
int replaceFile(const fs::path& target, mode_t mode, const std::function<int(int to)>& fill)
{
    removeLeftoverTemporaries(target);
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX"));
    FileDescriptor to(::mkstemp(pattern.data()));
    if (to.get() < 0)
        return errno;
    int code = fill(to.get());
    if (code == 0 && ::fchmod(to.get(), mode) != 0)
        code = errno;
    if (code == 0 && ::close(to.release()) != 0)
        code = errno;
    if (code == 0 && ::rename(pattern.c_str(), target.c_str()) != 0)
        code = errno;
    if (code != 0)
        ::unlink(pattern.c_str());
    return code;
}

int copyNative(const fs::path& source, const fs::path& target)
{
    FileDescriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0)
        return errno;
    struct stat status {};
    if (::fstat(from.get(), &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode))
        return EISDIR;
    const mode_t mode = (status.st_mode & 0111) != 0 ? kProgramMode : kFileMode;
    return replaceFile(target, mode, [&from](int to) { return copyContents(from.get(), to); });
}

// Makes folder with the folder mode, whatever the umask; an existing folder
// is no error and keeps its mode.
int makeOneFolder(const fs::path& folder)
{
    std::error_code error;
    if (!fs::create_directory(folder, error))
        return error ? error.value() : (fs::is_directory(folder, error) ? 0 : ENOTDIR);
    return ::chmod(folder.c_str(), kFolderMode) == 0 ? 0 : errno;
}

} // namespace

int makeFolder(const QString& path)
{
    // The folders it lacks, from the top down.
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path folder = nativePath(path).lexically_normal();
         !folder.empty() && !fs::exists(fs::symlink_status(folder, error));
         folder = folder.parent_path()) {
        missing.push_back(folder);
        if (folder == folder.parent_path())
            break;
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        if (const int code = makeOneFolder(*folder))
            return code;
    }
    return fs::is_directory(nativePath(path), error) ? 0 : ENOTDIR;
}

int copyFileReplacing(const QString& source, const QString& target)
{
    return copyNative(nativePath(source), nativePath(target));
}

int writeFileReplacing(const QString& target, const QByteArray& contents)
{
    return replaceFile(nativePath(target), kFileMode, [&contents](int to) {
        return writeAll(to, contents.constData(), contents.size());
    });
}

int openForAppending(QFile& file)
{
    const QByteArray path = QFile::encodeName(file.fileName());
    FileDescriptor fd(
        ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kFileMode));
    if (fd.get() < 0)
        return errno;
    // open() takes the umask's bits from a new file's mode and leaves the
    // mode of one that was there: both get the file mode here.
    if (::fchmod(fd.get(), kFileMode) != 0)
        return errno;
    if (!file.open(fd.get(), QIODevice::WriteOnly | QIODevice::Append,
                   QFileDevice::AutoCloseHandle))
        return EIO;
    fd.release();
    return 0;
}

int copyTopLevelFiles(const QString& sourceFolder, const QString& targetFolder)
{
    std::error_code error;
    fs::directory_iterator entries(nativePath(sourceFolder), error);
    if (error)
        return error.value();
    const fs::path target = nativePath(targetFolder);
    for (const fs::directory_entry& entry : entries) {
        if (!entry.is_regular_file(error))
            continue;
        if (const int code = copyNative(entry.path(), target / entry.path().filename()))
            return code;
    }
    return 0;
}

TreeCopyFailure copyTreeOver(const QString& sourceFolder, const QString& targetFolder)
{
    const fs::path source = nativePath(sourceFolder);
    const fs::path target = nativePath(targetFolder);
    const auto failure = [](int code, const fs::path& path) {
        return TreeCopyFailure{code, QFile::decodeName(path.c_str()), false};
    };
    std::error_code error;
    if (!fs::is_directory(source, error))
        return failure(error ? error.value() : ENOENT, source);
    fs::recursive_directory_iterator entries(source, error);
    if (error)
        return failure(error.value(), source);
    for (auto entry = fs::begin(entries); entry != fs::end(entries); entry.increment(error)) {
        if (error)
            return failure(error.value(), source);
        // By the names alone: fs::relative would resolve a link to where it leads.
        const fs::path copy = target / entry->path().lexically_relative(source);
        // A link is copied as a link: what it leads to is neither read nor written.
        if (entry->is_symlink(error)) {
            if (const int code = copyLink(entry->path(), copy))
                return failure(code, copy);
        } else if (entry->is_directory(error)) {
            // A link there, left by an earlier tree or made by the user, would
            // take the folder's files to where it leads.
            std::error_code missing; // a missing folder is made below
            if (fs::is_symlink(fs::symlink_status(copy, missing)))
                return {EEXIST, QFile::decodeName(copy.c_str()), true};
            if (const int code = makeOneFolder(copy))
                return failure(code, copy);
        } else if (entry->is_regular_file(error)) {
            if (const int code = copyNative(entry->path(), copy))
                return failure(code, copy);
        }
    }
    return error ? failure(error.value(), source) : TreeCopyFailure{};
}

int removeTree(const QString& path)
{
    std::error_code error;
    fs::remove_all(nativePath(path), error);
    return error.value();
}

QString errorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString numberedErrorText(int code)
{
    return QString::number(code) + QStringLiteral(" (") + errorText(code) + u')';
}

} // namespace Module1
