#include "platform/foldersnapshot.h"

#include "platform/paths.h"
#include "platform/treewalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

// Whether a folder may be taken back into: an absolute path below "/" that is
// not the home folder.
bool mayTakeBack(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    return QDir::isAbsolutePath(clean) && clean != u"/"_s && clean != QDir::cleanPath(homeFolder());
}

} // namespace

FolderSnapshot::FolderSnapshot(const QStringList& folders)
{
    for (const QString& folder : folders) {
        if (!mayTakeBack(folder))
            continue;
        m_folders << QDir::cleanPath(folder);
        if (QFileInfo(m_folders.last()).isSymLink())
            m_linkedFolders << m_folders.last();
    }
    m_before = entries(m_folders);
}

QHash<QString, FolderSnapshot::Stamp> FolderSnapshot::entries(const QStringList& folders)
{
    TreeWalk walk;
    walk.wanted = [](const WalkEntry&) { return true; };
    QHash<QString, Stamp> found;
    for (const QString& folder : folders) {
        const QFileInfo top(folder);
        if (top.exists())
            found.insert(folder, {0, 0, true});
    }
    for (const QString& path : walkTrees(folders, walk).paths) {
        const QFileInfo info(path);
        const bool folder = info.isDir() && !info.isSymLink();
        found.insert(path, {folder ? 0 : info.size(),
                            folder ? 0 : info.lastModified().toMSecsSinceEpoch(), folder});
    }
    return found;
}

QStringList FolderSnapshot::takeBack() const
{
    // A link put in a folder's place would lead the removals to what lies
    // behind it: it stands for itself.
    QStringList walked;
    QHash<QString, Stamp> links;
    for (const QString& folder : m_folders) {
        if (QFileInfo(folder).isSymLink() && !m_linkedFolders.contains(folder))
            links.insert(folder, {});
        else
            walked << folder;
    }
    QHash<QString, Stamp> now = entries(walked);
    now.insert(links);
    QStringList added;
    QStringList left;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto before = m_before.constFind(it.key());
        if (before == m_before.cend())
            added << it.key();
        else if (!it->folder &&
                 (before->folder || before->size != it->size || before->modified != it->modified))
            left << it.key();
    }
    // The deepest first, so that a folder is empty when its turn comes.
    std::sort(added.begin(), added.end(), [](const QString& a, const QString& b) {
        return a.count(u'/') != b.count(u'/') ? a.count(u'/') > b.count(u'/') : a < b;
    });
    for (const QString& path : std::as_const(added)) {
        const bool folder = now.value(path).folder;
        // A folder that stays for a file left in it is named by that file.
        if (!(folder ? QDir().rmdir(path) : QFile::remove(path)) &&
            !(folder && std::any_of(left.cbegin(), left.cend(), [&path](const QString& kept) {
                  return kept.startsWith(path + u'/');
              })))
            left << path;
    }
    left.sort();
    return left;
}

QString leftBehindText(const QStringList& left)
{
    if (left.isEmpty())
        return {};
    return u"\n\nThese files of the run are left behind:\n"_s + left.join(u'\n');
}

} // namespace Platform
