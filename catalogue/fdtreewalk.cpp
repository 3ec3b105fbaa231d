#include "catalogue/fdtreewalk.h"

#include "platform/treewalk.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <strings.h>

namespace FdTreeWalk {

namespace {

// A folder still to be read, in the file system's bytes.
struct Folder {
    qsizetype root;
    std::string path;
};

// The folders still to be read, shared by the pool's threads. The walk is
// over when none is left and no thread is reading one (which could bring
// more).
class FolderQueue {
public:
    explicit FolderQueue(std::vector<Folder> roots) : m_pending(std::move(roots)) {}

    // The next folder to read, waiting for one while others are being read;
    // false when the walk is over.
    bool take(Folder& folder)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_pending.empty() || m_reading == 0; });
        if (m_pending.empty())
            return false;
        folder = std::move(m_pending.back());
        m_pending.pop_back();
        ++m_reading;
        return true;
    }

    // The folder taken last has been read; these were found in it.
    void done(std::vector<Folder>& subFolders)
    {
        {
            std::lock_guard lock(m_mutex);
            --m_reading;
            for (Folder& folder : subFolders)
                m_pending.push_back(std::move(folder));
        }
        subFolders.clear();
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Folder> m_pending;
    int m_reading = 0;
};

bool isFd(const Platform::WalkEntry& entry, Qt::CaseSensitivity extensionCase)
{
    if (entry.isFolder || entry.name.size() < 3)
        return false;
    const QByteArrayView extension = entry.name.last(3);
    return extensionCase == Qt::CaseSensitive ? extension == ".fd"
                                              : ::strncasecmp(extension.data(), ".fd", 3) == 0;
}

// One thread of the pool: reads folders until the walk is over, handing on
// the .fd files of each.
void readFolders(FolderQueue& queue, std::atomic<qint64>& numbers, const QList<Root>& roots,
                 const FolderFiles& found)
{
    Folder folder;
    std::vector<Folder> subFolders;
    std::vector<QByteArray> fdPaths;
    while (queue.take(folder)) {
        const Qt::CaseSensitivity extensionCase = roots[folder.root].extensionCase;
        Platform::readFolder(
            folder.path,
            [&](const Platform::WalkEntry& entry) {
                if (entry.isFolder) {
                    if (!entry.isLink)
                        subFolders.push_back(
                            {folder.root, std::string(entry.path.data(), entry.path.size())});
                } else if (isFd(entry, extensionCase)) {
                    fdPaths.push_back(entry.path.toByteArray());
                }
                return true;
            },
            nullptr);
        queue.done(subFolders);
        if (fdPaths.empty())
            continue;
        qint64 number = numbers.fetch_add(qint64(fdPaths.size()));
        QList<FdFile> files;
        files.reserve(qsizetype(fdPaths.size()));
        for (QByteArray& bytes : fdPaths)
            files.append({number++, bytes, QFile::decodeName(bytes)});
        fdPaths.clear();
        found(folder.root, files);
    }
}

} // namespace

void walk(const QList<Root>& roots, const FolderFiles& found)
{
    std::vector<Folder> rootFolders;
    for (qsizetype root = 0; root < roots.size(); ++root) {
        if (!roots[root].folder.isEmpty())
            rootFolders.push_back({root, Platform::walkPath(roots[root].folder)});
    }
    FolderQueue queue(std::move(rootFolders));
    std::atomic<qint64> numbers{0};

    // The calling thread reads folders too.
    std::vector<std::thread> helpers(std::max(1u, std::thread::hardware_concurrency()) - 1);
    for (std::thread& helper : helpers)
        helper = std::thread(readFolders, std::ref(queue), std::ref(numbers), std::cref(roots),
                             std::cref(found));
    readFolders(queue, numbers, roots, found);
    for (std::thread& helper : helpers)
        helper.join();
}

QStringList fdFiles(const QString& folder, Qt::CaseSensitivity extensionCase)
{
    std::mutex mutex;
    QList<FdFile> files;
    walk({Root{folder, extensionCase}}, [&](qsizetype, const QList<FdFile>& folderFiles) {
        std::lock_guard lock(mutex);
        files += folderFiles;
    });
    std::sort(files.begin(), files.end(), [](const FdFile& a, const FdFile& b) {
        return Platform::byteOrder(a.bytes, b.bytes);
    });
    QStringList paths;
    paths.reserve(files.size());
    for (const FdFile& file : std::as_const(files))
        paths << file.path;
    return paths;
}

} // namespace FdTreeWalk
