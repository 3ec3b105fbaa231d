#include "core/personaltrees.h"

#include "core/init.h"
#include "core/module1.h"
#include "core/scancommands.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "platform/paths.h"
#include "platform/treefolder.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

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
    if (!Ui::question(u"The impermanent folder "_s + shown + u" is not writeable. "_s + lf +
                      u"Most likely you issued the incorrect command 'sudo "
                      "updmap' instead of 'sudo [-H] updmap-sys."_s +
                      lf + u"Press OK to have program correct this."_s)) {
        quitProgram();
        return false;
    }
    const Platform::Chain open = Platform::Chain::cut(openTreeCommand(tree));
    if (!shellRun(open, true).ok()) {
        doSudo(Platform::Chain::cut(reclaimTreeCommand(userName(), tree)));
        shellRun(open, true);
    }
    return true;
}

// A missing impermanent tree: TEXMFVAR and TEXMFCONFIG/web2c made anew.
bool createImpermanentTree(const QString& tree)
{
    for (const QString& folder : {texmfvar, texmfconfig + u"/web2c"_s}) {
        if (!createFolders({folder}, true).ok()) {
            bailOut(u"Sorry---have to bail out now."_s);
            return false;
        }
    }
    shellRun(Platform::Chain::cut(openTreeCommand(tree)), true);
    return true;
}

} // namespace

const QStringList& permanentTreeFolders()
{
    static const QStringList folders{
        u"tex"_s,         u"dvips"_s,          u"fonts"_s,       u"web2c"_s,     u"pdftex"_s,
        u"doc"_s,         u"tex/latex"_s,      u"tex/generic"_s, u"fonts/enc"_s, u"fonts/map"_s,
        u"fonts/type1"_s, u"fonts/truetype"_s, u"fonts/tfm"_s,   u"fonts/afm"_s, u"fonts/vf"_s};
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
        createFolders({texmfconfig + u"/web2c"_s, texmfvar + u"/fonts"_s}, false);
        return true;
    }
    if (info.isDir())
        return repairImpermanentTree(tree);
    if (info.exists()) {
        bailOut(u"The name '"_s + tildePath(tree) +
                u"' is in use by a file. You should check its contents and rename "
                "it before continuing."_s);
        return false;
    }
    return createImpermanentTree(tree);
}

bool checkPermanentTree()
{
    const QString tree = permanentTree();
    QDir top(tree);
    if (!top.exists()) {
        // Everyone's to read, as the trees fonts are installed into.
        if (!Platform::makeTreeFolder(tree)) {
            // Most often a file stands where one of its folders should be.
            Ui::message(u"Your permanent personal tree "_s + tildePath(tree) +
                        u" (TEXMFHOME) could not be created. Check that no file "
                        "stands in the way of its folders and that you may write "
                        "there; until it exists, fonts cannot be installed into "
                        "it."_s);
            return true;
        }
        for (const QString& folder : permanentTreeFolders())
            Platform::makeTreeFolder(top.filePath(folder));
    }
    const QString lsR = top.filePath(u"ls-R"_s);
    if (QFileInfo::exists(lsR) &&
        Ui::riskyQuestion(u"You have an inappropriate ls-R in your permanent personal "
                          "tree. Remove?"_s)) {
        QFile::remove(lsR);
    }
    if (QFileInfo::exists(top.filePath(u"web2c/updmap.cfg"_s))) {
        bailOut(u"You have a possibly inappropriate updmap.cfg in "_s +
                tildePath(top.filePath(u"web2c"_s)) +
                u". The program will quit to allow you to move it or rename it."_s);
        return false;
    }
    return true;
}

} // namespace Module1
