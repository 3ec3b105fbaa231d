/*
 * Inspects and cleans a staged tree before and after it is installed. refusedInstall joins two
 * refusals, first for links in the staged tree and then for links in the target; an empty string
 * means no objection. stagedTreeInPlace compares the installed files with the staged ones, and
 * normaliseModes sets the permissions. The removals resolve links first and act only on a path
 * that resolves to where it is expected.
 */
#include "tds/stagedtree.h"

#include "core/texenv.h"
#include "platform/treeremoval.h"
#include "platform/treewalk.h"
#include "tds/updmapoutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <string>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace Tds {

QString firstUnsafeEntry(const QString& folder)
{
    const QString root = QFileInfo(folder).absoluteFilePath();
    Platform::TreeWalk unsafe;
    unsafe.wanted = [](const Platform::WalkEntry& entry) {
        return entry.isLink || entry.isSpecial;
    };
    const QStringList found = Platform::walkTrees({root}, unsafe).paths;
    return found.isEmpty() ? QString() : QDir(root).relativeFilePath(found.first());
}

namespace {

bool sameBytes(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    // Equal sizes are needed for the loop, which watches only the end of the first file. A missing
    // file has size 0 like an empty one, but then open fails and the answer is false.
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) ||
        !second.open(QIODevice::ReadOnly))
        return false;
    while (!first.atEnd()) {
        if (first.read(1 << 16) != second.read(1 << 16))
            return false;
    }
    return true;
}

} // namespace

bool stagedTreeInPlace(const QString& folder, const QString& target, const QString& skipped)
{
    const QDir root(QFileInfo(folder).absoluteFilePath());
    // top is the length of the root path plus its slash, so an entry lies at the top when only its
    // own name follows. For the root /w/tmp top is 7: /w/tmp/tex has 10 bytes, 7 + 3, while
    // /w/tmp/tex/a has 12 and not 7 + 1.
    const qsizetype top = Platform::walkPath(root.path()).size() + 1;
    // The entries the pack and the copy take: those of the top-level items
    // named by "*".
    const auto taken = [top, &skipped](const Platform::WalkEntry& entry) {
        const bool atTop = entry.path.size() == top + entry.name.size();
        return !atTop || (!entry.name.startsWith('.') &&
                          QFile::decodeName(entry.name.toByteArray()) != skipped);
    };
    Platform::TreeWalk files;
    files.wanted = [&taken](const Platform::WalkEntry& entry) {
        return !entry.isFolder && taken(entry);
    };
    // The same test guards entering, so what lies below a top-level dot folder is never reached;
    // below the top taken accepts everything.
    files.enter = taken;
    const Platform::WalkResult staged = Platform::walkTrees({root.path()}, files);
    if (!staged.unreadable.isEmpty())
        return false;
    const QDir into(target);
    return std::all_of(staged.paths.begin(), staged.paths.end(), [&](const QString& file) {
        return sameBytes(file, into.filePath(root.relativeFilePath(file)));
    });
}

QString refusedCopy(const QString& folder, const QString& target)
{
    // The copy names each item's place by the target's path and "{}", which
    // find replaces wherever it stands.
    if (target.contains(u"{}"_s))
        return target + u" holds \"{}\", which the copy cannot name: nothing was copied into "_s +
               target + u'.';
    const QString root = QFileInfo(folder).absoluteFilePath();
    Platform::TreeWalk every;
    every.wanted = [](const Platform::WalkEntry&) { return true; };
    for (const QString& path : Platform::walkTrees({root}, every).paths) {
        const QString step = Module1::stepLeavingTree(target, QDir(root).relativeFilePath(path));
        if (!step.isEmpty())
            return target + u'/' + step + u" leads out of the tree: nothing was copied into "_s +
                   target + u'.';
    }
    return {};
}

QString refusedInstall(const QString& folder, const QString& target)
{
    if (const QString unsafe = firstUnsafeEntry(folder); !unsafe.isEmpty())
        return u"The tree in "_s + folder + u" holds a link or a special file, "_s + unsafe +
               u": nothing was copied into "_s + target + u'.';
    return refusedCopy(folder, target);
}

bool normaliseModes(const QString& folder)
{
    // A failure turns this to false for good, but the walk goes on, so the other entries still get
    // their modes.
    bool changed = true;
    Platform::TreeWalk every;
    // Each entry is changed as it is found, before the walk enters it: a
    // folder that its owner could not read is read after.
    every.wanted = [&changed](const Platform::WalkEntry& entry) {
        if (entry.isLink || entry.isSpecial)
            return false;
        const std::string path(entry.path.data(), std::size_t(entry.path.size()));
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0) {
            changed = false;
            return false;
        }
        // Any one of the three execute bits counts: a file with 0700 becomes 0755, one with 0640
        // becomes 0644, and a folder gets 0755 even from 0600.
        const bool runnable = S_ISDIR(status.st_mode) || (status.st_mode & 0111) != 0;
        if (::chmod(path.c_str(), runnable ? 0755 : 0644) != 0)
            changed = false;
        return false;
    };
    const Platform::WalkResult walked =
        Platform::walkTrees({QFileInfo(folder).absoluteFilePath()}, every);
    return changed && walked.unreadable.isEmpty() && !walked.cutShort;
}

QString checkedWorkFolder(const QString& workFolder, const QString& parent)
{
    static const QRegularExpression workName(QRegularExpression::anchoredPattern(u"tmp[0-9]{7}"_s));
    const QFileInfo info(workFolder);
    const QString resolved = info.canonicalFilePath();
    const QString resolvedParent = QFileInfo(parent).canonicalFilePath();
    // Both paths are resolved before they are compared, so a parent reached through a link still
    // matches. Resolving gives an empty string for a path that does not exist, which is refused
    // here.
    if (info.isSymLink() || resolved.isEmpty() || resolvedParent.isEmpty() ||
        !QFileInfo(resolved).isDir() || QFileInfo(resolved).path() != resolvedParent ||
        !workName.match(QFileInfo(resolved).fileName()).hasMatch())
        return {};
    return resolved;
}

bool removeWorkFolder(const QString& workFolder, const QString& parent)
{
    const QString resolved = checkedWorkFolder(workFolder, parent);
    if (resolved.isEmpty())
        return false;
    return Platform::removeTree(resolved);
}

void removeUpdmapOutput(const QString& workFolder)
{
    const QString root = QFileInfo(workFolder).canonicalFilePath();
    // Without this return an empty root would make the paths below start at /, outside any work
    // folder.
    if (root.isEmpty())
        return;
    for (const QString& folder : updmapOutputFolders()) {
        // A link anywhere on the way resolves elsewhere and is left alone.
        const QString resolved = QFileInfo(root + u'/' + folder).canonicalFilePath();
        if (!resolved.isEmpty() && resolved == root + u'/' + folder)
            QDir(resolved).removeRecursively();
    }
}

} // namespace Tds
