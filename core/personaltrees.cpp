#include "core/personaltrees.h"

#include "core/init.h"
#include "core/module1.h"
#include "core/scancommands.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "platform/paths.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pwd.h>
#include <unistd.h>

namespace Module1 {

namespace {

// The user's login name, for handing the impermanent tree back to its owner.
// Asked of the system here: a command run with administrator rights would
// name the administrator instead.
QString userName()
{
    const passwd* entry = getpwuid(getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// Makes the impermanent tree the user's own and writeable again. False when
// the user would rather quit.
bool repairImpermanentTree(const QString& tree)
{
    const QString shown = tildePath(tree);
    if (!Ui::question(QStringLiteral("The impermanent folder ") + shown +
                      QStringLiteral(" is not writeable. ") + lf +
                      QStringLiteral("Most likely you issued the incorrect command 'sudo "
                                     "updmap' instead of 'sudo [-H] updmap-sys.") +
                      lf + QStringLiteral("Press OK to have program correct this."))) {
        quitProgram();
        return false;
    }
    const QString open = openTreeCommand(tree);
    doShell(open);
    if (sh.errorCode != 0) {
        doSudo(reclaimTreeCommand(userName(), tree));
        doShell(open);
    }
    return true;
}

// A missing impermanent tree: TEXMFVAR and TEXMFCONFIG/web2c made anew.
bool createImpermanentTree(const QString& tree)
{
    for (const QString& folder : {texmfvar, texmfconfig + QStringLiteral("/web2c")}) {
        if (!makeFolders({folder}, true)) {
            bailOut(QStringLiteral("Sorry---have to bail out now."));
            return false;
        }
    }
    doShell(openTreeCommand(tree));
    return true;
}

} // namespace

const QStringList& permanentTreeFolders()
{
    static const QStringList folders{
        QStringLiteral("tex"),         QStringLiteral("dvips"),
        QStringLiteral("fonts"),       QStringLiteral("web2c"),
        QStringLiteral("pdftex"),      QStringLiteral("doc"),
        QStringLiteral("tex/latex"),   QStringLiteral("tex/generic"),
        QStringLiteral("fonts/enc"),   QStringLiteral("fonts/map"),
        QStringLiteral("fonts/type1"), QStringLiteral("fonts/truetype"),
        QStringLiteral("fonts/tfm"),   QStringLiteral("fonts/afm"),
        QStringLiteral("fonts/vf")};
    return folders;
}

bool checkImpermanentTree()
{
    home = homedir;
    const QString tree = impermanentTree();
    const QFileInfo info(tree);
    // Without TeX Live's per-release folder, TEXMFVAR and TEXMFCONFIG are
    // trees of their own: only their folders are made.
    if (tree.isEmpty() || (info.isDir() && info.isWritable())) {
        makeFolders({texmfconfig + QStringLiteral("/web2c"), texmfvar + QStringLiteral("/fonts")},
                    false);
        return true;
    }
    if (info.isDir())
        return repairImpermanentTree(tree);
    if (info.exists()) {
        bailOut(QStringLiteral("The name '") + tildePath(tree) +
                QStringLiteral("' is in use by a file. You should check its contents and rename "
                               "it before continuing."));
        return false;
    }
    return createImpermanentTree(tree);
}

bool checkPermanentTree()
{
    const QString tree = permanentTree();
    QDir top(tree);
    if (!top.exists()) {
        if (!QDir().mkpath(tree)) {
            // Most often a file stands where one of its folders should be.
            Ui::message(QStringLiteral("Your permanent personal tree ") + tildePath(tree) +
                        QStringLiteral(" (TEXMFHOME) could not be created. Check that no file "
                                       "stands in the way of its folders and that you may write "
                                       "there; until it exists, fonts cannot be installed into "
                                       "it."));
            return true;
        }
        for (const QString& folder : permanentTreeFolders())
            top.mkpath(folder);
    }
    const QString lsR = top.filePath(QStringLiteral("ls-R"));
    if (QFileInfo::exists(lsR) &&
        Ui::question(QStringLiteral("You have an inappropriate ls-R in your permanent personal "
                                    "tree. Remove?"))) {
        QFile::remove(lsR);
    }
    if (QFileInfo::exists(top.filePath(QStringLiteral("web2c/updmap.cfg")))) {
        bailOut(QStringLiteral("You have a possibly inappropriate updmap.cfg in ") +
                tildePath(top.filePath(QStringLiteral("web2c"))) +
                QStringLiteral(". The program will quit to allow you to move it or rename it."));
        return false;
    }
    return true;
}

} // namespace Module1
