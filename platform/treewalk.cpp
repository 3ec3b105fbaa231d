#include "platform/treewalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

// Whether a folder's entry is a folder or a link to one. Only links and
// entries of unknown type cost a status call.
bool isFolder(const std::string& path, const dirent* entry)
{
    struct stat status;
    switch (entry->d_type) {
    case DT_DIR:
        return true;
    case DT_LNK:
    case DT_UNKNOWN:
        return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    default:
        return false;
    }
}

// A link is a folder to take or leave, never one to enter.
bool isLink(const std::string& path, const dirent* entry)
{
    if (entry->d_type != DT_UNKNOWN)
        return entry->d_type == DT_LNK;
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

class Walker {
public:
    Walker(const TreeWalk& walk, WalkResult& result) : m_walk(walk), m_result(result) {}

    // Appends what is taken below folder (a path of bytes, restored on return).
    void walk(std::string& folder)
    {
        DIR* directory = ::opendir(folder.c_str());
        if (!directory) {
            const int error = errno;
            // A folder that vanished or is no folder is no failure.
            if (error != ENOENT && error != ENOTDIR)
                m_result.unreadable << QFile::decodeName(QByteArray::fromStdString(folder)) +
                                           u": "_s + QString::fromLocal8Bit(std::strerror(error));
            return;
        }
        const std::size_t length = folder.size();
        while (const dirent* entry = ::readdir(directory)) {
            if (m_walk.deadline.hasExpired()) {
                m_result.cutShort = true;
                break;
            }
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            folder.append(1, '/').append(name);
            const WalkEntry item{QByteArrayView(folder.data(), qsizetype(folder.size())),
                                 QByteArrayView(name, qsizetype(std::strlen(name))),
                                 isFolder(folder, entry)};
            if (m_walk.wanted ? m_walk.wanted(item) : !item.isFolder)
                m_found.append(QByteArray(folder.data(), qsizetype(folder.size())));
            if (item.isFolder && !isLink(folder, entry) && (!m_walk.enter || m_walk.enter(item)))
                walk(folder);
            folder.resize(length);
            if (m_result.cutShort)
                break;
        }
        ::closedir(directory);
    }

    QByteArrayList& found() { return m_found; }

private:
    const TreeWalk& m_walk;
    WalkResult& m_result;
    QByteArrayList m_found;
};

} // namespace

WalkResult walkTrees(const QStringList& folders, const TreeWalk& walk)
{
    WalkResult result;
    Walker walker(walk, result);
    for (const QString& folder : folders) {
        if (folder.isEmpty() || result.cutShort)
            continue;
        std::string path =
            QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).toStdString();
        walker.walk(path);
    }
    QByteArrayList& found = walker.found();
    std::sort(found.begin(), found.end());
    result.paths.reserve(found.size());
    for (const QByteArray& path : std::as_const(found))
        result.paths << QFile::decodeName(path);
    return result;
}

bool nameMatches(const QByteArray& pattern, const WalkEntry& entry)
{
    return ::fnmatch(pattern.constData(), entry.name.data(), FNM_CASEFOLD) == 0;
}

} // namespace Platform
