/*
 * Walks folder trees depth first and collects the matching paths as bytes, decoded only once they
 * are sorted. walkTrees uses one Walker for all its folders; Walker::walk calls readFolder, whose
 * callback calls walk again for a folder to enter. The whole descent shares one path string,
 * lengthened for an entry and cut back after it. An expired deadline sets cutShort in the shared
 * result, which ends the loops at the levels above too.
 */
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

// The entry's type as the folder lists it; a status call only when the file
// system does not tell (DT_UNKNOWN also when the entry has gone meanwhile).
unsigned char entryType(const std::string& path, const dirent* entry)
{
    if (entry->d_type != DT_UNKNOWN)
        return entry->d_type;
    struct stat status;
    // lstat, not stat, so that a link is reported as a link. An entry that stays DT_UNKNOWN counts
    // as neither folder, link nor special.
    return static_cast<unsigned char>(::lstat(path.c_str(), &status) == 0 ? IFTODT(status.st_mode)
                                                                          : int(DT_UNKNOWN));
}

// Whether an entry of that type is a folder or a link to one. Only links
// cost a status call.
bool isFolder(const std::string& path, unsigned char type)
{
    struct stat status;
    // A link whose target is missing fails the stat and so counts as no folder.
    return type == DT_DIR ||
           (type == DT_LNK && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode));
}

// Holds references to the walk and the result, which must both outlive it.
class Walker {
public:
    Walker(const TreeWalk& walk, WalkResult& result) : m_walk(walk), m_result(result) {}

    // Appends what is taken below folder (a path of bytes, restored on return).
    void walk(std::string& folder)
    {
        QString error;
        const bool read = readFolder(
            folder,
            [this, &folder](const WalkEntry& item) {
                if (m_walk.deadline.hasExpired()) {
                    m_result.cutShort = true;
                    return false;
                }
                // The path is copied because the view points into the shared string, which changes
                // with the next entry.
                if (m_walk.wanted ? m_walk.wanted(item) : !item.isFolder)
                    m_found.append(item.path.toByteArray());
                // The item's views must not be used after this call: deeper names can make the
                // string grow and move its bytes. Entering links could lead back to a folder above
                // and never end.
                if (item.isFolder && !item.isLink && (!m_walk.enter || m_walk.enter(item)))
                    walk(folder);
                return !m_result.cutShort;
            },
            &error);
        // An unreadable folder is noted and the walk goes on with its siblings.
        if (!read)
            m_result.unreadable << error;
    }

    QByteArrayList& found() { return m_found; }

private:
    const TreeWalk& m_walk;
    WalkResult& m_result;
    QByteArrayList m_found;
};

} // namespace

bool readFolder(std::string& folder, const std::function<bool(const WalkEntry&)>& each,
                QString* error)
{
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) {
        // Saved at once, before another call can change errno.
        const int reason = errno;
        // A folder that vanished or is no folder is no failure.
        if (reason == ENOENT || reason == ENOTDIR)
            return true;
        if (error)
            *error = QFile::decodeName(QByteArray::fromStdString(folder)) + u": "_s +
                     QString::fromLocal8Bit(std::strerror(reason));
        return false;
    }
    const std::size_t length = folder.size();
    while (const dirent* entry = ::readdir(directory)) {
        const char* name = entry->d_name;
        // "." and ".." would send a recursive caller round for ever.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        folder.append(1, '/').append(name);
        const unsigned char type = entryType(folder, entry);
        const WalkEntry item{QByteArrayView(folder.data(), qsizetype(folder.size())),
                             QByteArrayView(name, qsizetype(std::strlen(name))),
                             isFolder(folder, type), type == DT_LNK,
                             type != DT_REG && type != DT_DIR && type != DT_LNK &&
                                 type != DT_UNKNOWN};
        // The folder stays open during the call, so a recursive walk holds one descriptor for each
        // level. The path is cut back before the check below, so it is restored on an early stop
        // too, which still returns true.
        const bool more = each(item);
        folder.resize(length);
        if (!more)
            break;
    }
    ::closedir(directory);
    return true;
}

WalkResult walkTrees(const QStringList& folders, const TreeWalk& walk)
{
    WalkResult result;
    Walker walker(walk, result);
    for (const QString& folder : folders) {
        if (folder.isEmpty() || result.cutShort)
            continue;
        std::string path = walkPath(folder);
        walker.walk(path);
    }
    result.pathBytes = std::move(walker.found());
    // readdir promises no order. Decoding after the sort keeps paths and pathBytes in step, index
    // by index.
    std::sort(result.pathBytes.begin(), result.pathBytes.end(), byteOrder);
    result.paths.reserve(result.pathBytes.size());
    for (const QByteArray& path : std::as_const(result.pathBytes))
        result.paths << QFile::decodeName(path);
    return result;
}

std::string walkPath(const QString& folder)
{
    // From /home/t, "fonts/../tex/" gives "/home/t/tex". The ".." is removed as text, without
    // looking whether "fonts" is a link.
    return QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).toStdString();
}

bool nameMatches(const QByteArray& pattern, const WalkEntry& entry)
{
    // Relies on the NUL that ends the name. Without FNM_PERIOD "*" also matches hidden names.
    return ::fnmatch(pattern.constData(), entry.name.data(), FNM_CASEFOLD) == 0;
}

} // namespace Platform
