#include "tds/stagedmove.h"

#include "platform/treewalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace Tds {

namespace {

struct StagedItem {
    QByteArray path;
    bool isFolder; // a folder to merge; a link to a folder moves as a link
};

// A folder made in the target, and the staged folder's status taken before
// its items left it.
struct MadeFolder {
    QByteArray path;
    struct stat staged;
};

QByteArray absolute(const QString& path)
{
    return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

// The staged items in walk order: a folder comes before what it holds.
std::vector<StagedItem> stagedItems(const QByteArray& root, bool& complete)
{
    std::vector<StagedItem> items;
    const auto packed = [&root](const Platform::WalkEntry& entry) {
        const bool atTop = entry.path.size() == root.size() + 1 + entry.name.size();
        return !atTop || !entry.name.startsWith('.');
    };
    Platform::TreeWalk walk;
    walk.wanted = [&](const Platform::WalkEntry& entry) {
        if (packed(entry))
            items.push_back({entry.path.toByteArray(), entry.isFolder && !entry.isLink});
        return false;
    };
    walk.enter = packed;
    complete = Platform::walkTrees({QFile::decodeName(root)}, walk).unreadable.isEmpty();
    return items;
}

// Makes the target's folder for a staged one, or takes the folder (or link
// to one) that is there.
bool makeFolder(const StagedItem& item, const QByteArray& path, std::vector<MadeFolder>& made)
{
    struct stat status;
    if (::mkdir(path.constData(), 0700) == 0) {
        if (::stat(item.path.constData(), &status) != 0)
            return false;
        made.push_back({path, status});
        return true;
    }
    return errno == EEXIST && ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Gives the new folders their staged permissions and times, the deepest
// first: a folder without write permission has taken its items by now.
void finishFolders(const std::vector<MadeFolder>& made)
{
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        const timespec times[2] = {it->staged.st_atim, it->staged.st_mtim};
        ::utimensat(AT_FDCWD, it->path.constData(), times, 0);
        ::chmod(it->path.constData(), it->staged.st_mode & 07777);
    }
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

    bool complete = true;
    const std::vector<StagedItem> items = stagedItems(from, complete);
    std::vector<MadeFolder> made;
    for (const StagedItem& item : items) {
        const QByteArray path = to + item.path.mid(from.size());
        const bool moved = item.isFolder
                               ? makeFolder(item, path, made)
                               : std::rename(item.path.constData(), path.constData()) == 0;
        if (!moved) {
            complete = false;
            break;
        }
    }
    finishFolders(made);
    return complete;
}

} // namespace Tds
