#include "core/maintenance.h"

#include "core/module1.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "platform/paths.h"
#include "platform/shq.h"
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

} // namespace

QString deleteHiddenFolderCommand(const QString& tree, const QString& texmfvar,
                                  const QString& texmfconfig)
{
    return "/bin/rm -Rf " + shq(tree) + ";/bin/mkdir -p " + shq(texmfvar) + ";/bin/mkdir -p " +
           shq(texmfconfig);
}

QString deleteFilesCommand(const QString& folder)
{
    return "/usr/bin/find " + shq(folder) + " -type f -exec /bin/rm -f {} \\;";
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
        Ui::message("There is no impermanent folder: TEXMFVAR (" + texmfvar +
                    ") does not lie in TeX Live's own per-release folder of your home folder "
                    "(~/.texlive" +
                    texliveyear + "). Nothing was deleted.");
        return;
    }
    // The path asked about is the path deleted: the tree itself, resolved
    // strictly inside the resolved home folder.
    const QString resolved = resolvedFolder(tree);
    if (!strictlyInside(resolved, resolvedFolder(homePath()))) {
        Ui::message("No folder at " + texmfvar);
        return;
    }
    if (!Ui::question("Delete folder " + tildePath(resolved) + "?"))
        return;
    doShell(deleteHiddenFolderCommand(resolved, texmfvar, texmfconfig));
}

void deleteTexmfvar(bool ask)
{
    const QString folder = resolvedFolder(texmfvar);
    if (folder.isEmpty()) {
        Ui::message("No folder to delete at " + texmfvar);
        return;
    }
    if (const QString refusal = texmfvarRefusal(texmfvar, homePath()); !refusal.isEmpty()) {
        Ui::message("The files of TEXMFVAR (" + texmfvar + ") are not deleted: " + refusal + ".");
        return;
    }
    if (ask && !Ui::question("Delete folder contents: " + folder + "?"))
        return;
    doShell(deleteFilesCommand(folder));
}

} // namespace Module1
