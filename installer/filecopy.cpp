#include "installer/filecopy.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace Module1 {

namespace {

// The modes of what an install puts into a TeX tree.
constexpr mode_t kTreeFolderMode = 0755;
constexpr mode_t kTreeFileMode = 0644;
constexpr mode_t kTreeProgramMode = 0755;

// Which modes a copy gives its file: the source's, or a TeX tree's.
enum class CopyModes { Source, Tree };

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

int copyNative(const fs::path& source, const fs::path& target, CopyModes modes)
{
    FileDescriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0)
        return errno;
    struct stat status {};
    if (::fstat(from.get(), &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode))
        return EISDIR;
    removeLeftoverTemporaries(target);
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX"));
    FileDescriptor to(::mkstemp(pattern.data()));
    if (to.get() < 0)
        return errno;
    const mode_t mode = modes == CopyModes::Source     ? status.st_mode & 07777
                        : (status.st_mode & 0111) != 0 ? kTreeProgramMode
                                                       : kTreeFileMode;
    int code = copyContents(from.get(), to.get());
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

// Makes folder with a TeX tree's folder mode, whatever the umask; an existing
// folder is no error and keeps its mode.
int makeTreeFolder(const fs::path& folder)
{
    std::error_code error;
    if (!fs::create_directory(folder, error))
        return error ? error.value() : (fs::is_directory(folder, error) ? 0 : ENOTDIR);
    return ::chmod(folder.c_str(), kTreeFolderMode) == 0 ? 0 : errno;
}

} // namespace

int makeTreeFolders(const QString& path)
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
        if (const int code = makeTreeFolder(*folder))
            return code;
    }
    return fs::is_directory(nativePath(path), error) ? 0 : ENOTDIR;
}

int makeFolder(const QString& path)
{
    std::error_code error;
    fs::create_directories(nativePath(path), error);
    if (!error && !fs::is_directory(nativePath(path), error))
        return ENOTDIR;
    return error.value();
}

int copyFileReplacing(const QString& source, const QString& target)
{
    return copyNative(nativePath(source), nativePath(target), CopyModes::Source);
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
        if (const int code =
                copyNative(entry.path(), target / entry.path().filename(), CopyModes::Source))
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
            if (const int code = makeTreeFolder(copy))
                return failure(code, copy);
        } else if (entry->is_regular_file(error)) {
            if (const int code = copyNative(entry->path(), copy, CopyModes::Tree))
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
