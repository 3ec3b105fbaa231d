#include "catalogue/fdtreewalk.h"

#include "platform/treewalk.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <string_view>
#include <thread>
#include <vector>

#include <strings.h>

namespace FdTreeWalk {

namespace {

// A top-level entry of the folder in the order of the walk's paths: an .fd
// file, or a sub-folder whose paths all follow its name and a "/".
struct Part {
    QByteArray key; // the file's name, or the sub-folder's name and "/"
    QStringList paths;
};

std::string_view bytes(const QByteArray& text)
{
    return {text.constData(), std::size_t(text.size())};
}

} // namespace

QStringList fdFiles(const QString& folder, Qt::CaseSensitivity extensionCase)
{
    const auto isFd = [extensionCase](const Platform::WalkEntry& entry) {
        if (entry.isFolder || entry.name.size() < 3)
            return false;
        const QByteArrayView extension = entry.name.last(3);
        return extensionCase == Qt::CaseSensitive ? extension == ".fd"
                                                  : ::strncasecmp(extension.data(), ".fd", 3) == 0;
    };
    Platform::TreeWalk walk;
    walk.wanted = isFd;

    // The top folder alone first: its .fd files, and the sub-folders, which
    // are walked side by side. Their paths come in the byte order of the one
    // walk of the whole: each sub-folder's after the names that sort before
    // its own with a "/".
    std::vector<Part> parts;
    bool exact = true; // every sub-folder's path survives being made text
    Platform::TreeWalk top;
    top.enter = [](const Platform::WalkEntry&) { return false; };
    top.wanted = [&](const Platform::WalkEntry& entry) {
        if (!entry.isFolder || entry.isLink) {
            if (isFd(entry))
                parts.push_back(
                    {entry.name.toByteArray(), {QFile::decodeName(entry.path.toByteArray())}});
            return false;
        }
        const QString path = QFile::decodeName(entry.path.toByteArray());
        exact = exact && QFile::encodeName(path) == entry.path;
        parts.push_back({entry.name.toByteArray() + '/', {path}});
        return false;
    };
    Platform::walkTrees({folder}, top);
    if (!exact)
        return Platform::walkTrees({folder}, walk).paths;

    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < parts.size(); i = next++) {
            if (parts[i].key.endsWith('/'))
                parts[i].paths = Platform::walkTrees(parts[i].paths, walk).paths;
        }
    };
    std::vector<std::thread> workers(
        std::min<std::size_t>(parts.size(), std::max(1u, std::thread::hardware_concurrency())));
    for (std::thread& worker : workers)
        worker = std::thread(work);
    for (std::thread& worker : workers)
        worker.join();

    std::sort(parts.begin(), parts.end(),
              [](const Part& a, const Part& b) { return bytes(a.key) < bytes(b.key); });
    QStringList paths;
    for (const Part& part : parts)
        paths += part.paths;
    return paths;
}

} // namespace FdTreeWalk
