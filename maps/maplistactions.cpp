/*
 * Backs the menus of the map lists: which entries a row offers, which file an entry opens, and how
 * files are deleted. Each deletion goes through one check that resolves the links of the folders
 * on the path and refuses whatever does not end up inside the given tree. Clearing updmap's output
 * folders uses that same check entry by entry, so a folder linked out of the tree loses nothing.
 */
#include "maps/maplistactions.h"

#include "core/module1.h"
#include "core/texenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Module1 {

QList<MapMenuItem> mapListMenu(int list, bool personalRow)
{
    QList<MapMenuItem> items;
    if (list == MasterMaps) {
        items = {{ShowFolder, u"Show folder"_s},
                 {PdftexContents, u"Contents of pdftex.map"_s},
                 {PsfontsContents, u"Contents of psfonts.map"_s},
                 {DvipdfmContents, u"Contents of dvipdfm.map"_s}};
    }
    // The order of these blocks is the order of the menu. A row of SystemCopies gets no deletion,
    // even when personalRow is set.
    if (personalRow && (list == MasterMaps || list == PersonalCopies))
        items.append({DeleteFile, u"Delete file"_s});
    if (list == PersonalCopies || list == SystemCopies)
        items.append({ShowContents, u"Show contents"_s});
    return items;
}

QString masterMapFile(const QString& folder, int tag)
{
    const char* relative = nullptr;
    switch (tag) {
    case PdftexContents:
        relative = "pdftex/updmap/pdftex.map";
        break;
    case PsfontsContents:
        relative = "dvips/updmap/psfonts.map";
        break;
    case DvipdfmContents:
        relative = "dvipdfm/updmap/dvipdfm.map";
        break;
    // Other tags, ShowFolder among them, name no file and give a null string.
    default:
        return {};
    }
    return QDir(folder).filePath(QLatin1String(relative));
}

QString shownMapFile(const QString& mapFile)
{
    const QFileInfo info(mapFile);
    // A link is shown as the file it points to; a broken link, a folder or a missing file ends as
    // "".
    const QString shown = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    return QFileInfo(shown).isFile() ? shown : QString();
}

QString personalTreeOf(const QString& path)
{
    QString innermost;
    for (const QString& tree : {texmfhome, texmfvar, texmfconfig, impermanentTree()}) {
        // Trees may lie in each other, and the longest clean path is then the inner one: for
        // /h/texmf/var/a.map, /h/texmf/var wins over /h/texmf. An unset tree has length 0 and is
        // never taken.
        if (pathIsUnder(path, tree) && QDir::cleanPath(tree).size() > innermost.size())
            innermost = QDir::cleanPath(tree);
    }
    return innermost;
}

namespace {

// path with the links of its folders resolved, the last part kept as it is;
// "" when its folder does not exist or it names no entry of a folder.
QString resolvedFolders(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Only the folder is made canonical: resolving the last part too would turn a link into its
    // target, and a deletion would then hit the target.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty() || name.isEmpty() || name == u"." || name == u"..")
        return {};
    return QDir(folder).filePath(name);
}

} // namespace

bool resolvedInside(const QString& path, const QString& tree)
{
    const QString root = QFileInfo(tree).canonicalFilePath();
    const QString resolved = resolvedFolders(path);
    if (root.isEmpty() || resolved.isEmpty())
        return false;
    // The slash keeps /h/texmf-old/a.map from counting as inside /h/texmf, and the tree itself
    // from counting as inside itself. The root already ends in one.
    return resolved.startsWith(root == u"/" ? root : root + u'/');
}

bool deleteFileInTree(const QString& path, const QString& tree, QString* error)
{
    if (!resolvedInside(path, tree)) {
        *error = path + u" does not lie inside "_s + tree;
        return false;
    }
    // Removes the very path that was checked, with its folders resolved. error is written only on
    // failure.
    QFile file(resolvedFolders(path));
    if (!file.remove()) {
        *error = path + u": "_s + file.errorString();
        return false;
    }
    return true;
}

QStringList updmapFolders(const QString& tree)
{
    // dvipdfmx is where current updmap writes what dvipdfm's folder once held.
    QStringList folders;
    for (const char* program : {"dvips", "dvipdfm", "dvipdfmx", "pdftex"})
        folders << tree + u"/fonts/map/"_s + QLatin1String(program) + u"/updmap"_s;
    return folders;
}

bool deleteUpdmapFiles(const QString& tree, QString* error)
{
    // A failure does not stop the others from being deleted; error gets one line for each, or ""
    // when all went well. Missing folders have no entries and count as success.
    QStringList failures;
    for (const QString& folder : updmapFolders(tree)) {
        // As "rm -f folder/*": every entry but folders and hidden ones, links
        // (broken ones too) removed as links.
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            QString failure;
            if (!deleteFileInTree(entry.filePath(), tree, &failure))
                failures << failure;
        }
    }
    *error = failures.join(u'\n');
    return failures.isEmpty();
}

} // namespace Module1
