#include "core/maintenance.h"

#include "core/init.h"
#include "core/module1.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "platform/shq.h"
#include "platform/ui.h"

#include <QDir>
#include <QFileInfo>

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

QString homeFolder()
{
    return resolvedFolder(homePath());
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

void deletehiddenfolder()
{
    // The resolved tree must lie strictly inside the resolved home folder: the
    // path asked about is the path deleted, and never the home folder itself.
    const QString home = homeFolder();
    const QString tree = resolvedFolder(impermanentTreeOf(texmfvar, homedir));
    if (home.isEmpty() || tree.isEmpty() || !tree.startsWith(home + u'/')) {
        Ui::message("No folder at " + texmfvar);
        return;
    }
    if (!Ui::question("Delete folder ~/" + QDir(home).relativeFilePath(tree) + "?"))
        return;
    doShell(deleteHiddenFolderCommand(tree, texmfvar, texmfconfig));
}

void deleteTexmfvar(bool ask)
{
    const QString folder = resolvedFolder(texmfvar);
    if (folder.isEmpty() || folder == u'/' || folder == homeFolder()) {
        Ui::message("No folder to delete at " + texmfvar);
        return;
    }
    if (ask && !Ui::question("Delete folder contents: " + folder + "?"))
        return;
    doShell(deleteFilesCommand(folder));
}

} // namespace Module1
