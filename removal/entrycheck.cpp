#include "removal/entrycheck.h"

#include "core/texenv.h"
#include "platform/plainname.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace FontRemoval {

namespace {

bool strictlyInside(const QString& path, const QString& folder)
{
    return !path.isEmpty() && path != folder && Module1::pathIsUnder(path, folder);
}

// The item at path with its folders resolved, the last component kept (a link
// stays a link, so that deleting it leaves what it points to). "" when the item
// does not exist. outside is set when the item or what it points to lies
// outside root.
QString resolveInside(const QString& path, const QString& root, bool* outside)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString resolved = folder + u'/' + info.fileName();
    // A dangling link is judged by where it points.
    const QString target =
        info.isSymLink() && !info.exists()
            ? QDir::cleanPath(QDir(folder).absoluteFilePath(info.symLinkTarget()))
            : info.canonicalFilePath();
    *outside = !Platform::isPlainName(info.fileName()) || !Module1::pathIsUnder(folder, root) ||
               !strictlyInside(resolved, root) || !strictlyInside(target, root);
    return resolved;
}

QString leadsOut(const QString& path, const QString& tree)
{
    return path + u" leads out of its tree "_s + tree + u". Nothing was removed."_s;
}

} // namespace

QString notPlainNameMessage(const QString& name)
{
    return u"The name \""_s + name + u"\" is not a plain folder name. Nothing was removed."_s;
}

QString notPlainMapMessage(const QString& name)
{
    return u"The map file name \""_s + name +
           u"\" is not a plain file name. Nothing was removed."_s;
}

Resolution resolveEntries(const QStringList& trees, const QStringList& entries,
                          const QString& mapPath)
{
    Resolution resolution;
    bool mapInside = mapPath.isEmpty();
    for (const QString& tree : trees) {
        const QString root = tree.isEmpty() ? QString() : QFileInfo(tree).canonicalFilePath();
        if (root.isEmpty() || !QFileInfo(root).isDir())
            continue;
        for (const QString& entry : entries) {
            const QString path = root + u'/' + entry;
            bool outside = false;
            const QString resolved = resolveInside(path, root, &outside);
            if (outside)
                return {{}, {}, leadsOut(tree + u'/' + entry, tree)};
            if (!resolved.isEmpty())
                resolution.found << FoundEntry{tree, entry, resolved};
        }
        if (!mapInside && Module1::pathIsUnder(QDir::cleanPath(mapPath), tree)) {
            bool outside = false;
            resolution.mapPath =
                resolveInside(root + u'/' + QDir(tree).relativeFilePath(mapPath), root, &outside);
            if (outside)
                return {{}, {}, leadsOut(mapPath, tree)};
            mapInside = true;
        }
    }
    if (!mapInside)
        return {{},
                {},
                mapPath + u" lies in none of the trees of the removal. Nothing was "
                          "removed."_s};
    return resolution;
}

} // namespace FontRemoval
