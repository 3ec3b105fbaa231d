#include "tds/stagedmove.h"

#include "platform/treewalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace Tds {

namespace {

QByteArray absolute(const QString& path)
{
    return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

// A staged item and the target's path for it. A folder whose name the target
// already holds is merged (its items move one by one); any other item moves
// whole, a folder with everything in it.
struct StagedItem {
    QByteArray path;
    QByteArray targetPath;
    bool merged;
};

// The staged items in walk order: a merged folder comes before its items.
// Nothing when the walk stopped part way (a folder that cannot be read).
std::optional<std::vector<StagedItem>> stagedItems(const QByteArray& root, const QByteArray& target)
{
    std::vector<StagedItem> items;
    QSet<QByteArray> merged;
    const auto packed = [&root](const Platform::WalkEntry& entry) {
        const bool atTop = entry.path.size() == root.size() + 1 + entry.name.size();
        return !atTop || !entry.name.startsWith('.');
    };
    Platform::TreeWalk walk;
    walk.wanted = [&](const Platform::WalkEntry& entry) {
        if (!packed(entry))
            return false;
        const QByteArray path = entry.path.toByteArray();
        const QByteArray targetPath = target + path.mid(root.size());
        struct stat status;
        const bool merge =
            entry.isFolder && !entry.isLink && ::lstat(targetPath.constData(), &status) == 0;
        if (merge)
            merged.insert(path);
        items.push_back({path, targetPath, merge});
        return false;
    };
    walk.enter = [&merged](const Platform::WalkEntry& entry) {
        return merged.contains(entry.path.toByteArray());
    };
    const Platform::WalkResult result = Platform::walkTrees({QFile::decodeName(root)}, walk);
    if (!result.unreadable.isEmpty() || result.cutShort)
        return std::nullopt;
    return items;
}

bool move(const StagedItem& item)
{
    if (!item.merged)
        return std::rename(item.path.constData(), item.targetPath.constData()) == 0;
    // The target's folder, or a link to one, takes the staged folder's items.
    struct stat status;
    return ::stat(item.targetPath.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

bool moveStagedTree(const QString& folder, const QString& stem, const QString& target)
{
    const QByteArray from = absolute(folder);
    const QByteArray to = absolute(target);
    struct stat source;
    struct stat destination;
    if (::stat(from.constData(), &source) != 0 || ::stat(to.constData(), &destination) != 0 ||
        !S_ISDIR(destination.st_mode) || source.st_dev != destination.st_dev)
        return false;
    QFile::remove(folder + u'/' + stem + u".zip"_s);

    // A walk that stopped part way knows only some of the items: none moves,
    // so that no part of the tree is installed as if it were all of it.
    const std::optional<std::vector<StagedItem>> items = stagedItems(from, to);
    if (!items)
        return false;
    for (const StagedItem& item : *items) {
        if (!move(item))
            return false;
    }
    return true;
}

} // namespace Tds
