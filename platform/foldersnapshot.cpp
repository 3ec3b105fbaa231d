/*
 * Records what lies in a set of folders before a run writes there, and afterwards removes what the
 * run added. The constructor keeps each accepted folder with its resolved location, and a stamp of
 * each entry found. takeBack() checks the written paths against both: a path recorded before stays
 * and is reported if it changed, a new one is removed. Folders that were missing before go last,
 * once their files are gone.
 */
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
    // With /a/link leading to /b and nothing below it, /a/link/x/y fails twice, rest grows to
    // "/x/y", and the result is /b/x/y. The climb ends at "/" at the latest.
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
        // Depth is the number of slashes; the name only settles the order among equals.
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
        if (!info.exists() && !info.isSymLink()) {
            // With only /home/u there, the folder /home/u/a/b/c notes /home/u/a/b, then /home/u/a.
            // A dangling link ends the climb, as it is an entry that was there before.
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

FolderSnapshot::Stamp FolderSnapshot::stamp(const QString& path)
{
    const QFileInfo info(path);
    // A folder's time changes whenever an entry is added to it, so only its being a folder is
    // kept.
    if (info.isDir() && !info.isSymLink())
        return {0, 0, true};
    return {info.size(), info.lastModified().toMSecsSinceEpoch(), false};
}

QHash<QString, FolderSnapshot::Stamp> FolderSnapshot::entries(const QStringList& folders)
{
    TreeWalk walk;
    walk.wanted = [](const WalkEntry&) { return true; };
    QHash<QString, Stamp> found;
    for (const QString& folder : folders) {
        // The folder itself must be in the table, or missingBefore() would climb past it and count
        // it as new.
        if (QFileInfo::exists(folder))
            found.insert(folder, {0, 0, true});
    }
    for (const QString& path : walkTrees(folders, walk).paths)
        found.insert(path, stamp(path));
    return found;
}

const FolderSnapshot::Top* FolderSnapshot::topOf(const QString& path) const
{
    const Top* found = nullptr;
    for (const Top& top : m_tops) {
        // The added slash keeps /a/bc out of /a/b. Of nested folders the longest wins, and a
        // recorded folder is not below itself.
        if (path.startsWith(top.folder + u'/') &&
            (!found || top.folder.size() > found->folder.size()))
            found = &top;
    }
    return found;
}

const FolderSnapshot::Top* FolderSnapshot::reachedTopOf(const QString& path) const
{
    const Top* top = topOf(path);
    const QString folder = QFileInfo(path).path();
    // The parent is resolved, not path itself, so a link written as the last step still counts as
    // lying here. With /a located at /b, the parent of /a/x/f must resolve to /b/x.
    return top && location(folder) == top->location + folder.mid(top->folder.size()) ? top
                                                                                     : nullptr;
}

bool FolderSnapshot::holds(const QString& path) const
{
    return reachedTopOf(QDir::cleanPath(path)) != nullptr;
}

QStringList FolderSnapshot::missingBefore(const Top& top, const QString& path) const
{
    QStringList folders;
    // With /t/a recorded, /t/a/b/c/f gives /t/a/b/c and /t/a/b. If even the top was missing, the
    // folders above it that were missing too are added.
    for (QString folder = QFileInfo(path).path(); !m_before.contains(folder);
         folder = QFileInfo(folder).path()) {
        folders << folder;
        if (folder.size() <= top.folder.size())
            return folders + top.madeAbove;
    }
    return folders;
}

LeftBehind FolderSnapshot::takeBack(const QStringList& written) const
{
    LeftBehind result;
    QStringList seen;
    QStringList emptied;
    for (const QString& path : written) {
        const QString clean = QDir::cleanPath(path);
        if (!QDir::isAbsolutePath(clean) || seen.contains(clean))
            continue;
        seen << clean;
        const QFileInfo info(clean);
        // exists() follows links, so a dangling one needs the second test to count as there.
        const bool there = info.exists() || info.isSymLink();
        const Top* top = reachedTopOf(clean);
        // Outside the folders, or below one that a link on its way now leads
        // elsewhere: what lies there is not the job's to take back.
        if (!top) {
            if (there)
                result.left << clean;
            continue;
        }
        if (const auto before = m_before.constFind(clean); before != m_before.cend()) {
            const Stamp now = stamp(clean);
            if (there &&
                (now.folder != before->folder ||
                 (!now.folder && (now.size != before->size || now.modified != before->modified))))
                result.changed << clean;
            continue;
        }
        // Noted even when the file is already gone, since the folders made for it may remain.
        emptied << missingBefore(*top, clean);
        // A file of the job that became a folder holds what others put there.
        if (there && ((info.isDir() && !info.isSymLink()) || !QFile::remove(clean)))
            result.left << clean;
    }
    // A folder that holds what others put there meanwhile is theirs.
    emptied.removeDuplicates();
    sortDeepestFirst(emptied);
    for (const QString& folder : std::as_const(emptied)) {
        // rmdir() refuses a folder with entries, which therefore stays without being reported;
        // only an empty one that could not be removed is listed.
        if (!QDir().rmdir(folder) && isEmptyFolder(folder))
            result.left << folder;
    }
    result.left.sort();
    result.changed.sort();
    return result;
}

QString leftBehindText(const LeftBehind& left)
{
    QString text;
    if (!left.left.isEmpty())
        text += u"\n\nThese files of the run are left behind:\n"_s + left.left.join(u'\n');
    if (!left.changed.isEmpty())
        text += u"\n\nThese files were there before the run, which wrote to them, and stay as "
                "it left them:\n"_s +
                left.changed.join(u'\n');
    return text;
}

} // namespace Platform
