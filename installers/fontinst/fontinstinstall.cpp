/*
 * Installs the staged TDS tree of a family into the chosen TeX tree and enables its map where tree
 * and method go together. run() checks the staged tree, takes the lock, makes the dry run and then
 * goes one of two ways: installSystem() packs the tree and hands the steps over as one privileged
 * chain, while other targets get a direct transfer, followed by the map for the personal tree.
 * Progress goes through m_hooks, whose refresh is called only when the run succeeds.
 * testFontinstFamily() stands apart and typesets a sample.
 */
#include "installers/fontinst/fontinstinstall.h"

#include "catalogue/makesample.h"
#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "core/usertreeslock.h"
#include "maps/familymaps.h"
#include "maps/updmapcommand.h"
#include "platform/paths.h"
#include "platform/ui.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// m_tds is built from m_work because the parameter has been moved from; members are initialised in
// declaration order, so m_work has to be declared first. It serves the messages only: the paths to
// work on come from stagedTree().
FontinstInstall::FontinstInstall(Tds::Tree tree, Platform::WorkFolder workFolder, QString family,
                                 Tds::InstallHooks hooks)
    : m_tree(tree), m_work(std::move(workFolder)), m_tds(m_work.shownPath() + u"/TDS"_s),
      m_family(std::move(family)), m_hooks(std::move(hooks))
{}

bool FontinstInstall::run()
{
    m_hooks.status({});
    if (m_work.isNull()) {
        Ui::message(u": No such folder."_s);
        return false;
    }
    const QString staged = stagedTree();
    if (staged.isEmpty())
        return false;
    if (!QFileInfo(staged).isDir()) {
        Ui::message(m_tds + u": No such folder."_s);
        return false;
    }
    // Into the system tree only commands with administrator rights write,
    // enabling the map there too; any other tree is the user's to write,
    // with the lock of the user's trees held to the last step.
    const Module1::UserTreesLock lock(m_tree != Tds::Tree::System, m_hooks.status);
    if (!lock.held())
        return false;
    m_hooks.status(u"Starting dry run to check for overwritten items."_s);
    const Tds::InstallTarget target = Tds::chosenTarget(m_tree, Platform::documentsFolder());
    if (target.path.isEmpty() && m_tree == Tds::Tree::Other)
        return false;
    const Tds::TreeInstall install(target, m_hooks, u"the family "_s + m_family);
    // Read only in the folder made; the user has been asked since the dry
    // run, and the tree goes only from that folder.
    const QString dryRunTree = stagedTree();
    if (dryRunTree.isEmpty() || !install.dryRun(dryRunTree))
        return false;
    if (target.privileged) {
        if (!installSystem(install))
            return false;
    } else {
        const QString tree = stagedTree();
        if (tree.isEmpty() || !install.transfer(tree, u"TDS"_s, packFailed(),
                                                {{u"Error unzipping TDS. Errorcode="_s, {}},
                                                 u"Aborting due to unzipping error"_s,
                                                 {}},
                                                false))
            return false;
        // The map step here belongs to the personal tree only. A stop that still lets the steps
        // return true changes the last status, and the run counts as a success.
        bool stopped = false;
        if (m_tree == Tds::Tree::Personal && !enableMap(install, &stopped))
            return false;
        m_hooks.status(stopped || install.stopped()
                           ? u"Stopped once the files were in their place."_s
                           : u"Done"_s);
    }
    m_hooks.refresh();
    return true;
}

// Callers stop on an empty result, and they ask anew instead of keeping the path, so the check is
// repeated as time passes.
QString FontinstInstall::stagedTree() const
{
    return m_work.checkedFilePath(u"TDS"_s);
}

Tds::StatusMessage FontinstInstall::packFailed() const
{
    return {u"Error zipping subfolders of "_s + m_tds + u". Errorcode="_s, {}};
}

bool FontinstInstall::installSystem(const Tds::TreeInstall& install)
{
    std::optional<Module1::MapReenabling> enabling;
    // Settled before the packing, so a refused map name ends the job with no archive made and
    // nothing handed over.
    if (!mapEnabling(&enabling, install.target().path))
        return false;
    const QString tree = stagedTree();
    if (tree.isEmpty() || !install.pack(tree, u"TDS"_s, packFailed()))
        return false;
    // The unzip, mktexlsr and the map's re-enabling go over in one hand-over:
    // the user is asked once. Root unpacks only out of the folder made.
    Platform::Chain steps = install.unpackSteps(m_work, u"TDS/TDS.zip"_s);
    if (steps.isEmpty())
        return false;
    if (enabling) {
        Module1::logs = enabling->log;
        Module1::addtolog();
        steps.andThen(Module1::updmapChain(enabling->commands, Platform::StepJoin::OnlyAfterOk));
    }
    m_hooks.status(u"Sending copy commands to shell"_s);
    HandOverResult result;
    if (!Module1::runPrivilegedChain(steps, Module1::HandOverWay::ByPreference, install.installs(),
                                     &result)) {
        // Root's own check refused the archive before anything was put in place.
        const bool refused = Platform::isRootRefusal(result.status);
        // A stop before the commit, or root's own refusal, means that nothing was put in place;
        // another failure may have left part of the work done.
        m_hooks.status(result.outcome == HandOver::Stopped && !result.stop.committed
                           ? u"Stopped: nothing was installed."_s
                       : refused ? u"Nothing was installed."_s
                                 : u"Aborting: the installation is incomplete"_s);
        return false;
    }
    // Stopped once the files were in their place: installed and registered;
    // the stopped job asks nothing more.
    if (result.outcome == HandOver::Stopped) {
        m_hooks.status(u"Stopped once the files were in their place."_s);
    } else {
        offerTdsRemoval();
        m_hooks.status(u"Installation finished"_s);
    }
    if (enabling)
        install.noteHiddenSystemMaps();
    return true;
}

void FontinstInstall::offerTdsRemoval()
{
    if (!Ui::riskyQuestion(u"Delete temporary TDS folder?"_s))
        return;
    // Only the tree folder itself, reached through no link, in the folder made.
    const QString work = m_work.checkedPath();
    if (work.isEmpty())
        return;
    // A recursive deletion cannot be undone, so a link is turned down first, and then the
    // canonical path must equal the work folder's own canonical path plus /TDS.
    const QFileInfo tds(work + u"/TDS"_s);
    if (tds.isSymLink() ||
        tds.canonicalFilePath() != QFileInfo(work).canonicalFilePath() + u"/TDS"_s ||
        !QDir(tds.filePath()).removeRecursively())
        Ui::message(u"The temporary TDS folder "_s + m_tds + u" was not deleted."_s);
}

// Two results are told apart: false means the map name was refused, true with an empty optional
// means there is nothing to enable for this tree and method.
bool FontinstInstall::mapEnabling(std::optional<Module1::MapReenabling>* enabling,
                                  const QString& target) const
{
    const QString map = Module1::withMapExtension(m_family);
    if (!Module1::isPlainMapName(map)) {
        Ui::message(Module1::refusedMapMessage(map));
        return false;
    }
    const int method = BPrefs::intValue(QString::fromLatin1(PrefKey::method.name));
    *enabling = mapCommands(method, m_tree, map, Platform::texbin(), target);
    return true;
}

bool FontinstInstall::enableMap(const Tds::TreeInstall& install, bool* stopped)
{
    std::optional<Module1::MapReenabling> enabling;
    // A refused name ends it before anything runs; an empty plan counts as success, and only a
    // real one is run.
    return mapEnabling(&enabling, install.target().path) &&
           (!enabling || Module1::runMapReenabling(*enabling, install.installs(), stopped));
}

std::optional<Module1::MapReenabling> FontinstInstall::mapCommands(int method, Tds::Tree tree,
                                                                   const QString& map,
                                                                   const QString& texbin,
                                                                   const QString& target)
{
    // Methods 1 and 2 go with the system tree, other values with the personal one: method 1 with
    // Personal gives nullopt, method 0 with Personal goes on to the planning.
    const bool systemMethod = method == 1 || method == 2;
    if (tree != (systemMethod ? Tds::Tree::System : Tds::Tree::Personal))
        return std::nullopt;
    return Module1::planMapReenabling(method, map, texbin, target);
}

void testFontinstFamily(const QString& prefix, const QString& family)
{
    if (family.isEmpty() || prefix.isEmpty()) {
        Ui::message(u"There is no family to test yet: press Make first."_s);
        return;
    }
    // With several maps there is no telling which belongs to the family, so the test ends. With
    // one, its file name is used; with none, family Foo falls back to Foo.map.
    const QStringList maps = Module1::familyMapsInTexmfvar(Module1::texmfvar);
    if (maps.size() > 1) {
        Ui::message(u"Bailing out---there is more than one map file in texmfvar. Clean out "
                    "texmfvar and start over."_s);
        return;
    }
    Module1::makesample(prefix, family,
                        maps.isEmpty() ? family + u".map"_s : QFileInfo(maps.first()).fileName(),
                        1);
}
