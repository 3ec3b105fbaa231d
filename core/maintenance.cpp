#include "core/maintenance.h"

#include "core/module1.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "core/usertreeslock.h"
#include "platform/paths.h"
#include "platform/shq.h"
#include "platform/treelock.h"
#include "platform/ui.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// The folder with every link resolved; "" when it is no existing folder.
QString resolvedFolder(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

// A resolved path strictly inside the resolved folder.
bool strictlyInside(const QString& path, const QString& folder)
{
    return !path.isEmpty() && !folder.isEmpty() && folder != u'/' && path.startsWith(folder + u'/');
}

// The find that removes the entries of the kinds find's test kinds takes
// below folder (links themselves, never what they lead to), but lockFolder's
// lock of the user's trees when it is a plain file: the job that deletes holds
// it. lockFolder is written as find prints it, starting with folder as given.
QString removalKeepingLock(const QString& folder, const QString& lockFolder, const QString& kinds)
{
    return u"/usr/bin/find "_s + shq(folder) + u" -mindepth 1 "_s + kinds +
           u" ! \\( -type f -path "_s +
           shq(globLiteral(lockFolder + u'/' + Platform::kTreeLockName)) +
           u" \\) -exec /bin/rm -f {} +"_s;
}

} // namespace

QString deleteHiddenFolderCommand(const QString& tree, const QString& texmfvar,
                                  const QString& texmfconfig)
{
    // The folders that lead to the kept lock stay as they are not empty. The
    // trees made again are u=rwx,go=rx whatever umask the program was given.
    return removalKeepingLock(tree, texmfvar, u"! -type d"_s) + u";/usr/bin/find "_s + shq(tree) +
           u" -mindepth 1 -type d -empty -delete;umask 022;/bin/mkdir -p "_s + shq(texmfvar) +
           u";/bin/mkdir -p "_s + shq(texmfconfig);
}

QString deleteFilesCommand(const QString& folder)
{
    // Regular files alone: the folders and links stay. updmap's output
    // folders go whole, found by a find that follows no link on its way
    // down: where a folder on the way is a link, what it leads to is left.
    QString outputFolders;
    for (const char* driver : {"dvipdfmx", "dvips", "pdftex"}) {
        const QString output =
            globLiteral(folder + u"/fonts/map/"_s + QLatin1String(driver) + u"/updmap"_s);
        outputFolders += (outputFolders.isEmpty() ? u""_s : u" -o"_s) + u" -path "_s + shq(output) +
                         u" -o -path "_s + shq(output + u"/*"_s);
    }
    return removalKeepingLock(folder, folder, u"-type f"_s) + u";/usr/bin/find "_s + shq(folder) +
           u" -mindepth 4 \\("_s + outputFolders + u" \\) -delete"_s;
}

QString texmfvarRefusal(const QString& texmfvarPath, const QString& homeFolder)
{
    const QString folder = resolvedFolder(texmfvarPath);
    const QString home = resolvedFolder(homeFolder);
    if (!strictlyInside(folder, home))
        return u"it does not lie inside your home folder"_s;
    if (QFileInfo(texmfvarPath).isSymLink())
        return u"it is a link to "_s + folder;
    const struct {
        QString path;
        const char* name;
    } trees[] = {{texmfhome, "TEXMFHOME"},
                 {Platform::documentsFolder(), "your Documents folder"},
                 {Platform::preferencesFolder(), "your configuration folder"}};
    for (const auto& tree : trees) {
        const QString resolved = resolvedFolder(tree.path);
        if (resolved == folder || strictlyInside(resolved, folder))
            return u"it holds "_s + QLatin1String(tree.name);
    }
    return {};
}

void deletehiddenfolder()
{
    const QString tree = impermanentTree();
    if (tree.isEmpty()) {
        Ui::message(u"There is no impermanent folder: TEXMFVAR ("_s + texmfvar +
                    ") does not lie in TeX Live's own per-release folder of your home folder "
                    u"(~/.texlive"_s +
                    texliveyear + u"). Nothing was deleted."_s);
        return;
    }
    // The path asked about is the path deleted: the tree itself, resolved
    // strictly inside the resolved home folder.
    const QString resolved = resolvedFolder(tree);
    if (!strictlyInside(resolved, resolvedFolder(homePath()))) {
        Ui::message(u"No folder at "_s + texmfvar);
        return;
    }
    if (!Ui::riskyQuestion(u"Delete folder "_s + tildePath(resolved) + u"?"_s))
        return;
    const UserTreesLock lock;
    if (!lock.held())
        return;
    // TeX reads the tree's ls-R, maps and formats: the removal runs to its end.
    // TEXMFVAR as find prints it below the resolved tree, whose child it is.
    const QString var = resolved + u'/' + QFileInfo(QDir::cleanPath(texmfvar)).fileName();
    shellRun(Platform::Chain::toEnd(deleteHiddenFolderCommand(resolved, var, texmfconfig)), true);
}

bool deleteTexmfvar(bool ask, const QString& reason)
{
    const QString folder = resolvedFolder(texmfvar);
    if (folder.isEmpty()) {
        Ui::message(u"No folder to delete at "_s + texmfvar);
        return true;
    }
    if (const QString refusal = texmfvarRefusal(texmfvar, homePath()); !refusal.isEmpty()) {
        Ui::message(u"The files of TEXMFVAR ("_s + texmfvar + u") are not deleted: "_s + refusal +
                    u"."_s);
        return true;
    }
    const QString question = u"Delete folder contents: "_s + folder + u"?"_s;
    if (ask && !Ui::riskyQuestion(reason.isEmpty() ? question : reason + u'\n' + question))
        return false;
    const UserTreesLock lock;
    if (!lock.held())
        return true;
    shellRun(Platform::Chain::toEnd(deleteFilesCommand(folder)), true);
    return true;
}

} // namespace Module1
