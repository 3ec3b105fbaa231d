/*
 * Brings a staged tree into a target TeX tree and enables its font maps. An unprivileged target is
 * filled at once, by moving, by packing and unpacking, or by copying. For a privileged one,
 * unpackSteps or copySteps only build a chain, which enableMaps runs ahead of its own work. Those
 * two also record what was staged, so they must come before enableMaps on the same object. A stop
 * is remembered across the calls, apart from their success or failure.
 */
#include "tds/treeinstall.h"

#include "core/joblog.h"
#include "core/mapscan.h"
#include "core/module1.h"
#include "core/shell.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/treefolder.h"
#include "platform/ui.h"
#include "tds/stagedmove.h"
#include "tds/stagedtree.h"
#include "tds/staging.h"
#include "tds/tdstransfer.h"
#include "tds/treemovecommands.h"

#include <QFileInfo>

#include <optional>

using namespace Qt::StringLiterals;

namespace Tds {

InstallTarget installTarget(Tree tree, const QString& folder)
{
    // Only the system tree is marked privileged, and folder counts for Tree::Other alone.
    switch (tree) {
    case Tree::System:
        return {tree, Module1::texmflocal, true};
    case Tree::Personal:
        return {tree, Module1::texmfhome, false};
    case Tree::Impermanent:
        return {tree, Module1::texmfvar, false};
    case Tree::Other:
        break;
    }
    return {Tree::Other, folder, false};
}

InstallTarget chosenTarget(Tree tree, const QString& documents)
{
    if (tree != Tree::Other)
        return installTarget(tree);
    return installTarget(tree, Ui::chooseFolder(u"Select target folder for TDS"_s, documents));
}

bool writesUserTrees(Tree tree, int method)
{
    // A system install by method 1 or 2 leaves the user's trees alone and gives false; by method 0
    // it gives true, as does every other tree. TdsInstall::run takes its lock by this answer.
    return tree != Tree::System || (method != 1 && method != 2);
}

TreeInstall::TreeInstall(InstallTarget target, InstallHooks hooks, QString what)
    : m_target(std::move(target)), m_hooks(std::move(hooks)), m_what(std::move(what))
{}

QString TreeInstall::installs() const
{
    // With "the family Times" and the target "/t" this reads "the family Times in /t".
    return (m_what.isEmpty() ? u"the new files"_s : m_what) + u" in "_s + m_target.path;
}

namespace {

// What registers an install's files in tree once they are in place: the
// system tree's ls-R and font maps; the font maps alone of the permanent
// personal tree, whose ls-R the program never rebuilds; nothing elsewhere.
Module1::Registration registrationOf(Tree tree)
{
    switch (tree) {
    case Tree::System:
        return Module1::Registration::LsRAndFontMaps;
    case Tree::Personal:
        return Module1::Registration::FontMaps;
    case Tree::Impermanent:
    case Tree::Other:
        break;
    }
    return Module1::Registration::None;
}

} // namespace

void TreeInstall::tellStopped(bool placed) const
{
    // Set whether or not the files arrived, so that a caller whose install succeeded can still see
    // through stopped() that the user broke it off.
    m_stopped = true;
    Ui::message(Module1::stoppedInstallReport(installs(), placed, registrationOf(m_target.tree)));
    m_hooks.status(placed ? u"Stopped once the files were in their place."_s
                          : u"Stopped: nothing was installed."_s);
}

bool TreeInstall::dryRun(const QString& source, const QString& note, bool* declined) const
{
    // Cleared first, so that a failed comparison is not taken for the user's refusal:
    // TdsInstall::run drops the work folder only on a refusal.
    if (declined)
        *declined = false;
    // No value means the comparison failed; an empty list means it worked and nothing would be
    // overwritten.
    const std::optional<QStringList> overwritten = Module1::overwrittenBy(source, m_target.path);
    if (!overwritten) {
        m_hooks.status(u"Dry run failed"_s);
        return false;
    }
    if (!note.isEmpty()) {
        Module1::logs = note;
        Module1::addtolog();
    }
    if (overwritten->isEmpty()) {
        m_hooks.status(u"No files will be overwritten"_s);
        return true;
    }
    if (m_hooks.confirm(u"The following files will be overwritten"_s, *overwritten))
        return true;
    if (declined)
        *declined = true;
    // The status line says it already while the box is up.
    m_hooks.status(u"No files installed."_s);
    Ui::message(u"No files were copied"_s);
    return false;
}

bool TreeInstall::pack(const QString& folder, const QString& stem,
                       const StatusMessage& failed) const
{
    // zip would store a link as one, and wait on a pipe.
    if (refused(folder))
        return false;
    // packTree returns only a number, so this object is asked afterwards whether a nonzero code
    // came from a stop or from a real failure.
    const Platform::BusyRuns job(u"Installing"_s);
    if (const int code = packTree(folder, stem); code != 0) {
        if (job.stopped())
            tellStopped(false);
        else
            Ui::message(failed.text(code));
        return false;
    }
    return true;
}

// True means the files are in the target, even if the user pressed Stop meanwhile. The callers
// then go on to register them and learn of the stop from stopped().
bool TreeInstall::unpack(const QString& archive, const UnpackTexts& texts) const
{
    Q_ASSERT(!m_target.privileged);
    // Refused before the target is made: a refusal leaves no empty folder.
    if (noTarget(texts.noTree) || refused(QFileInfo(archive).path()) || !targetMade())
        return false;
    const Platform::BusyRuns job(u"Installing"_s);
    const int status = unpackTree(m_target.path, archive);
    // Stopped once the move had begun, the unpack ran to its end.
    if (job.stopped())
        tellStopped(status == 0);
    if (status == 0)
        return true;
    // tellStopped has already reported this, so no failure message follows.
    if (job.stopped())
        return false;
    Ui::message(texts.failed.text(status));
    if (!texts.failedStatus.isEmpty())
        m_hooks.status(texts.failedStatus);
    return false;
}

// The target folder is made last among the checks, so a refused tree leaves nothing behind.
// mayMove permits the direct move; without it the tree always goes through an archive.
bool TreeInstall::transfer(const QString& folder, const QString& stem,
                           const StatusMessage& packFailed, const UnpackTexts& texts,
                           bool mayMove) const
{
    if (noTarget(texts.noTree) || refused(folder) || !targetMade())
        return false;
    // Within one file system the user's own rights move the staged items:
    // nothing is copied twice, and no archive is made.
    if (mayMove && modesSet(folder) && moveStagedTree(folder, stem, m_target.path))
        return true;
    // Also reached when the move returned false. With folder "/w/Times" and stem "Times", pack
    // leaves "/w/Times/Times.zip" for unpack to read; if packing fails, unpack is not tried.
    return pack(folder, stem, packFailed) && unpack(folder + u'/' + stem + u".zip"_s, texts);
}

bool TreeInstall::copy(const QString& folder) const
{
    const Platform::BusyRuns busy(u"Copying the tree"_s);
    if (m_target.path.isEmpty())
        return false;
    if (refused(folder) || !modesSet(folder))
        return false;
    Q_ASSERT(!m_target.privileged);
    if (!targetMade())
        return false;
    const Platform::Chain command = copyToTargetCommand(folder, m_target.path);
    const Module1::Shell run = Module1::shellRun(command, false);
    // Stopped once the move had begun, the copy ran to its end.
    if (busy.stopped())
        tellStopped(run.ok());
    else if (!run.ok())
        Module1::showFailure(command, run);
    // A stop does not by itself make this false: a copy that was stopped but ran to its end still
    // counts as installed.
    return run.ok();
}

// Runs nothing itself; the chain is meant as the first argument of enableMaps. An empty chain
// means the install must not go on, so the caller has to test for it, as TdsInstall::installSystem
// does.
Platform::Chain TreeInstall::unpackSteps(const Platform::WorkFolder& work,
                                         const QString& archive) const
{
    const QString path = work.checkedFilePath(archive);
    if (path.isEmpty() || refused(QFileInfo(path).path()))
        return {};
    // The archive as packed, learnt before the hand-over: root reads only
    // that file.
    QString refusal;
    const std::optional<Platform::WrittenFile> packed = work.writtenFile(archive, &refusal);
    if (!packed) {
        Ui::message(refusal);
        return {};
    }
    // Kept for enableMaps, which compares the staged folder with the target and needs the
    // archive's name because the archive lies in that same folder.
    m_staged = QFileInfo(path).path();
    m_archive = QFileInfo(path).fileName();
    // mktexlsr comes after the unpacking, since ls-R has to list the files just installed.
    return rootUnpackCommand(m_target.path, work, *packed)
        .andThen({mktexlsrCommand(m_target.path)});
}

// Like unpackSteps, but for a folder copied without an archive. The modes are set here, before the
// hand-over, with the user's own rights.
Platform::Chain TreeInstall::copySteps(const Platform::WorkFolder& work,
                                       const QString& folder) const
{
    const QString path = work.checkedFilePath(folder);
    if (path.isEmpty() || refused(path) || !modesSet(path))
        return {};
    m_staged = path;
    // Drops a name left by an earlier unpackSteps on this object.
    m_archive.clear();
    return rootCopyToTargetCommand(work, folder, m_target.path)
        .andThen({mktexlsrCommand(m_target.path)});
}

// True means stop: the sense is the reverse of targetMade and modesSet, which return true when the
// work may go on. noTarget follows the same sense as this one.
bool TreeInstall::refused(const QString& folder) const
{
    const QString why = refusedInstall(folder, m_target.path);
    if (why.isEmpty())
        return false;
    Ui::message(why);
    return true;
}

bool TreeInstall::noTarget(const QString& noTree) const
{
    if (!m_target.path.isEmpty())
        return false;
    Ui::message(noTree.isEmpty() ? u"There is no TeX tree to install into."_s : noTree);
    return true;
}

bool TreeInstall::targetMade() const
{
    // The personal trees are made at start-up, but the user may have removed
    // them since.
    if (Platform::makeTreeFolder(m_target.path))
        return true;
    Ui::message(u"The folder "_s + m_target.path +
                u" could not be made: nothing was copied into it."_s);
    return false;
}

bool TreeInstall::modesSet(const QString& folder) const
{
    if (normaliseModes(folder))
        return true;
    Ui::message(u"The permissions of the tree in "_s + folder +
                u" could not be set: nothing was copied into "_s + m_target.path + u'.');
    return false;
}

// first holds the steps that must precede the map enabling, such as a privileged unpack; it is
// empty when the files are already in place.
bool TreeInstall::enableMaps(const QStringList& maps, const Module1::StagingFlags& kinds,
                             int method, const Platform::Chain& first) const
{
    // Whether any map is enabled; a tree without one has nothing to hide.
    const bool enables =
        !Module1::planUpdmap(method, maps, kinds, Platform::texbin()).enabled.isEmpty();
    // Starts from any stop already recorded, so that Module1::enableMaps knows of one that came
    // during the transfer.
    bool stopped = m_stopped;
    // Passed as a function because the answer changes once first has run: the target is looked at
    // when it is called, not now.
    const auto placed = [this] { return stagedTreeInPlace(m_staged, m_target.path, m_archive); };
    if (!Module1::enableMaps(maps, kinds, method, m_hooks.updmap(), first, installs(), &stopped,
                             placed, m_target.path))
        return false;
    m_stopped = m_stopped || stopped;
    // updmap-user would have brought personal maps up to date.
    if (enables && m_target.privileged && (method == 1 || method == 2))
        noteHiddenSystemMaps();
    return true;
}

// Only informs: the install still counts as successful. An empty folder name means no personal
// maps hide the system's, and nothing is said.
void TreeInstall::noteHiddenSystemMaps() const
{
    const QString personal = Module1::personalMasterMaps();
    if (personal.isEmpty())
        return;
    Ui::message(u"The fonts were installed into the system tree, but TeX reads the personal "
                "font maps in "_s +
                personal +
                u" (made by an earlier personal updmap run), which hide the system's: TeX will "
                "not find the new fonts. Run updmap-user to bring your personal maps up to "
                "date, or delete that folder to use the system's maps."_s);
    m_hooks.status(u"Installed, but hidden by your personal font maps: run updmap-user."_s);
}

} // namespace Tds
