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

// Where path lies, every link on its way resolved: the nearest entry at or
// above it that leads somewhere, resolved, with the rest of the path.
QString location(const QString& path)
{
    QString rest;
    for (QString step = path;; step = QFileInfo(step).path()) {
        if (const QString resolved = QFileInfo(step).canonicalFilePath(); !resolved.isEmpty())
            return QDir::cleanPath(resolved + rest);
        rest.prepend(u'/' + QFileInfo(step).fileName());
    }
}

// The deepest first, so that a folder is empty when its turn comes.
void sortDeepestFirst(QStringList& paths)
{
    std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        return a.count(u'/') != b.count(u'/') ? a.count(u'/') > b.count(u'/') : a < b;
    });
}

bool isEmptyFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() &&
           QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                              QDir::System);
}

} // namespace

FolderSnapshot::FolderSnapshot(const QStringList& folders)
{
    QStringList recorded;
    for (const QString& folder : folders) {
        if (!mayTakeBack(folder))
            continue;
        Top top{.folder = QDir::cleanPath(folder)};
        const QFileInfo info(top.folder);
        top.location = location(top.folder);
        top.link = info.isSymLink();
        if (!info.exists() && !top.link) {
            for (QString above = info.path();
                 !QFileInfo::exists(above) && !QFileInfo(above).isSymLink();
                 above = QFileInfo(above).path())
                top.madeAbove << above;
        }
        recorded << top.folder;
        m_tops << top;
    }
    m_before = entries(recorded);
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
    QStringList walked;
    QHash<QString, Stamp> links;
    QStringList left;
    QStringList madeAbove;
    for (const Top& top : m_tops) {
        if (QFileInfo(top.folder).isSymLink() && !top.link) {
            // A link put in a folder's place would lead the removals to what
            // lies behind it: it stands for itself.
            links.insert(top.folder, {});
        } else if (location(top.folder) != top.location) {
            // A link on its way leads elsewhere now: what lies there is not
            // the job's to take back, nor are the folders above it.
            if (QFileInfo::exists(top.folder))
                left << top.folder;
            continue;
        } else {
            walked << top.folder;
        }
        madeAbove << top.madeAbove;
    }
    QHash<QString, Stamp> now = entries(walked);
    now.insert(links);
    QStringList added;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto before = m_before.constFind(it.key());
        if (before == m_before.cend())
            added << it.key();
        else if (before->folder != it->folder ||
                 (!it->folder && (before->size != it->size || before->modified != it->modified)))
            left << it.key();
    }
    sortDeepestFirst(added);
    for (const QString& path : std::as_const(added)) {
        const bool folder = now.value(path).folder;
        // A folder that stays for a file left in it is named by that file.
        if (!(folder ? QDir().rmdir(path) : QFile::remove(path)) &&
            !(folder && std::any_of(left.cbegin(), left.cend(), [&path](const QString& kept) {
                  return kept.startsWith(path + u'/');
              })))
            left << path;
    }
    // The folders made on the way to a missing one go when the job left them
    // empty; one that holds what others put there meanwhile is theirs.
    madeAbove.removeDuplicates();
    sortDeepestFirst(madeAbove);
    for (const QString& path : std::as_const(madeAbove)) {
        if (!QDir().rmdir(path) && isEmptyFolder(path))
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
