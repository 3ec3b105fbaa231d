#include "tds/treemove.h"

#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "core/namesearch.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "core/usertreeslock.h"
#include "maps/updmapcommand.h"
#include "platform/heldfolder.h"
#include "platform/namedjobfolder.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/treewalk.h"
#include "platform/ui.h"
#include "platform/workfolder.h"
#include "tds/stagedtree.h"
#include "tds/treemovecommands.h"
#include "tds/updmapoutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The handle of the folder relative (plain names joined by "/") in folder,
// each level taken as it is or made (ownNamedJobFolder); none, with the user
// told why, when a level cannot be.
Platform::WorkFolder subfolder(Platform::WorkFolder folder, const QString& relative)
{
    for (const QString& name : relative.split(u'/')) {
        QString refusal;
        folder = Platform::ownNamedJobFolder(folder, name, &refusal);
        if (folder.isNull()) {
            if (!refusal.isEmpty())
                Ui::message(refusal);
            return {};
        }
    }
    return folder;
}

} // namespace

TreeMove::TreeMove(Options options) : m_options(std::move(options)) {}

bool TreeMove::systemVariant()
{
    return Module1::isadmin && BPrefs::intValue(PrefKey::useadmin.name) == 1;
}

bool TreeMove::run()
{
    QList<Tree> sources = {{u"TEXMFVAR"_s, Module1::texmfvar, false, {}}};
    if (m_options.systemMove && !m_options.impermanentOnly)
        sources << Tree{u"TEXMFHOME"_s, Module1::texmfhome, false, {}};
    if (m_options.impermanentSelected) {
        Ui::message(
            u"Cannot copy to impermanent personal folder---choose another install location."_s);
        return false;
    }
    m_target = m_options.systemMove ? Module1::texmflocal : Module1::texmfhome;
    sources.removeIf([](const Tree& tree) { return !present(tree.path); });
    for (const Tree& tree : std::as_const(sources)) {
        if (const QString why = refusal(tree); !why.isEmpty()) {
            Ui::message(why + u" Nothing was moved."_s);
            return false;
        }
    }
    // Both variants empty personal trees with the user's rights: the move
    // holds their lock from its first step to its last.
    const Module1::UserTreesLock lock;
    if (!lock.held())
        return false;
    const Platform::BusyRuns busy(u"Moving the trees"_s);
    // The system move copies from the work folder as root: never in a
    // folder where others could put another one in its place.
    const QString failure =
        u"Could not create a work folder in "_s + m_options.documents.shownPath();
    m_work = Platform::makeJobFolder(m_options.documents, failure);
    if (m_work.isNull())
        return false;
    m_kept = Platform::makeJobFolder(m_options.documents, failure);
    QString refusal;
    if (!m_kept.isNull())
        m_keptHeld = Platform::HeldFolder(m_kept, &refusal);
    if (m_keptHeld.isNull()) {
        if (!refusal.isEmpty())
            Ui::message(refusal);
        m_kept.remove();
        m_work.remove();
        return false;
    }
    Module1::tmpfolder = m_work.checkedPath();
    Module1::MapsFound.clear();
    m_trueType.clear();
    m_fdFolders.clear();
    m_trees.clear();

    m_stopped = false;
    const bool moved = moveSources(sources);
    // Empty unless updmap's output of the system move is kept there, where
    // it lies now. A folder that took its place is left as it is.
    const Platform::WorkFolder kept = m_keptHeld.whereNow();
    if (kept.isNull())
        return moved;
    const std::optional<QStringList> left = kept.checkedEntries({});
    if (left && left->isEmpty()) {
        kept.remove();
    } else if (left) {
        Module1::logs = u"updmap's output of the moved trees is kept in "_s + kept.shownPath();
        Module1::addtolog();
    }
    return moved;
}

bool TreeMove::moveSources(const QList<Tree>& sources)
{
    QList<Tree> gathering = sources;
    for (int i = 0; i < gathering.size(); ++i) {
        if (!gather(gathering[i], i)) {
            for (const Tree& tree : std::as_const(m_trees))
                putBack(tree);
            if (m_stopped)
                tellStopped(sources, false, {});
            return false;
        }
    }
    // The maps are found, and the copy into the target reads the work
    // folder, only while it is the folder the move made.
    const QString work = m_work.checkedPath();
    if (work.isEmpty()) {
        for (const Tree& tree : std::as_const(m_trees))
            putBack(tree);
        return false;
    }
    findMaps(work);
    if (!copyToTarget(work)) {
        QStringList kept;
        for (const Tree& tree : std::as_const(m_trees)) {
            putBack(tree);
            kept << tree.path + u"/fonts"_s;
        }
        if (m_stopped && !m_committed) {
            tellStopped(sources, false, {});
            return false;
        }
        Ui::message(u"The font material could not be copied into "_s + m_target + u". "_s +
                    (kept.isEmpty() ? QString()
                                    : u"Nothing was removed from "_s + kept.join(u" and "_s) +
                                          u": it is all still there. "_s) +
                    u"A copy of it is in "_s + m_work.shownPath() + u"."_s);
        return true;
    }
    // Once the user stopped, the trees not yet emptied keep their material.
    QStringList emptied;
    for (const Tree& tree : std::as_const(m_trees)) {
        if (m_stopped)
            putBack(tree);
        else if (empty(tree))
            emptied << tree.path;
    }
    if (m_stopped)
        tellStopped(sources, true, emptied);
    else if (m_options.systemMove)
        enableMaps();
    return true;
}

void TreeMove::tellStopped(const QList<Tree>& sources, bool copied,
                           const QStringList& emptied) const
{
    QStringList kept;
    for (const Tree& tree : sources) {
        if (!emptied.contains(tree.path) && QFileInfo(tree.path + u"/fonts"_s).isDir())
            kept << tree.path + u"/fonts"_s;
    }
    QStringList fonts;
    for (const QString& tree : emptied)
        fonts << tree + u"/fonts"_s;
    QString text = copied ? u"Stopped once the font material was copied into "_s + m_target + u'.'
                          : u"Stopped: nothing was moved into "_s + m_target + u'.';
    if (!fonts.isEmpty())
        text += u' ' + fonts.join(u" and "_s) + (fonts.size() > 1 ? u" were"_s : u" was"_s) +
                u" emptied."_s;
    if (!kept.isEmpty())
        text +=
            u" Nothing was removed from "_s + kept.join(u" and "_s) + u": it is all still there."_s;
    if (copied && m_options.systemMove)
        text += u" Its maps were not enabled."_s;
    Ui::message(text);
}

bool TreeMove::present(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isAbsolute() && info.isDir();
}

QString TreeMove::refusal(const Tree& tree) const
{
    const QString resolved = QFileInfo(tree.path).canonicalFilePath();
    if (resolved == "/"_L1 || resolved == QFileInfo(Module1::homePath()).canonicalFilePath())
        return tree.name + u" is "_s + resolved + u": its fonts folder is not emptied."_s;
    // A source that is the target, or holds it or lies in it, would be
    // emptied of what it has just received.
    const QString target = QFileInfo(m_target).canonicalFilePath();
    if (!target.isEmpty() &&
        (Module1::pathIsUnder(resolved, target) || Module1::pathIsUnder(target, resolved)))
        return tree.name + u" ("_s + tree.path + u") and the target "_s + m_target +
               u" lie one inside the other: emptying the one would empty the other."_s;
    // Every folder the move changes stays inside the tree.
    for (const QString& folder : QStringList{u"fonts/pk"_s} + Tds::updmapOutputFolders()) {
        const QString step = Module1::stepLeavingTree(tree.path, folder);
        if (!step.isEmpty())
            return tree.name + u"'s folder "_s + tree.path + u'/' + step +
                   u" leads out of the tree: moving its material would change files outside it."_s;
    }
    return {};
}

bool TreeMove::gather(Tree& tree, int index)
{
    // Nothing is put into folders that are no longer the ones the move made.
    if (!foldersKept())
        return false;
    const QString fonts = tree.path + u"/fonts"_s;
    const bool hasFonts = QFileInfo(fonts).isDir();
    if (hasFonts && QFileInfo(fonts + u"/pk"_s).isDir()) {
        // A stopped move ran to its end: where pk lies says whether it moved.
        tree.pkMoved = runStep(Tds::movePkOutCommand(tree.path)) ||
                       (m_stopped && !QFileInfo::exists(fonts + u"/pk"_s) &&
                        QFileInfo(tree.path + u"/pk"_s).isDir());
        if (!tree.pkMoved && !m_stopped) {
            Ui::message(u"Error moving pk folder"_s);
            return false;
        }
    }
    const bool gathered = !m_stopped && (!hasFonts || (saveUpdmapOutput(tree) && copyFonts(tree)));
    // Once the user stopped, the move goes no further.
    if (m_stopped) {
        putBack(tree);
        return false;
    }
    copyFdFolders(tree, index);
    if (gathered) {
        m_trees << tree;
        return true;
    }
    putBack(tree);
    Ui::message(u"The fonts of "_s + tree.name + u" could not be gathered in the work folder "_s +
                m_work.shownPath() + u", so they are not moved: "_s + fonts +
                u" keeps them all."_s);
    return true;
}

bool TreeMove::saveUpdmapOutput(Tree& tree)
{
    for (const Tds::UpdmapOutput& output : Tds::updmapOutputs()) {
        QStringList present;
        for (const QString& folder : output.folders) {
            if (QFileInfo(tree.path + u'/' + folder).isDir())
                present << folder;
        }
        if (present.isEmpty())
            continue;
        const QString kept = m_kept.checkedPath();
        if (kept.isEmpty())
            return false;
        const QString name = tree.name + u'-' + output.archive;
        const QString archive = kept + u'/' + name;
        const bool saved = runStep(Tds::saveUpdmapCommand(tree.path, archive, present));
        // A stopped save ran to its end: zip writes the archive only once
        // it is complete, and the folders go after it. It is kept only in
        // the folder made: one put in its place meanwhile took it.
        const bool ran = saved || m_stopped;
        const bool held = m_keptHeld.holdsFile(name);
        if (held && ran)
            tree.archives << name;
        if (ran && !held && QFileInfo::exists(archive))
            Ui::message(u"updmap's output of "_s + tree.name + u" went into "_s + archive +
                        u", in a folder that has taken the place of the one this program made "
                        "for it, and was removed from "_s +
                        tree.path + u". It is not put back from there."_s);
        if (!saved || !held)
            return false;
    }
    return true;
}

bool TreeMove::copyFonts(const Tree& tree)
{
    const QString work = m_work.checkedPath();
    return !work.isEmpty() && runStep(Tds::copyFontsCommand(tree.path, work));
}

void TreeMove::copyFdFolders(const Tree& tree, int index)
{
    const QDir root(tree.path);
    const QString latex = u"tex/latex"_s;
    Platform::TreeWalk fd;
    // Files and links to files, as the copy below takes them.
    fd.wanted = [](const Platform::WalkEntry& entry) {
        return !entry.isFolder && !entry.isSpecial && entry.name.endsWith(".fd") &&
               (!entry.isLink || QFileInfo(QFile::decodeName(entry.path.toByteArray())).isFile());
    };
    for (const QString& file : Platform::walkTrees({root.filePath(latex)}, fd).paths) {
        const QString folder = root.relativeFilePath(QFileInfo(file).path());
        if (folder != latex)
            m_fdFolders.insert(folder, index);
    }
    // A work folder no longer the one made is told before the copy into the
    // target, which it ends.
    if (!m_work.replaced().isEmpty())
        return;
    for (auto it = m_fdFolders.cbegin(); it != m_fdFolders.cend(); ++it) {
        if (it.value() != index)
            continue;
        const Platform::WorkFolder target = subfolder(m_work, it.key());
        bool copied = !target.isNull();
        for (const QFileInfo& file : QDir(root.filePath(it.key())).entryInfoList(QDir::Files)) {
            // A later tree's file replaces an earlier one.
            QString refusal;
            copied =
                copied && Platform::copyJobFile(file.filePath(), target, file.fileName(), &refusal);
        }
        if (!copied)
            Ui::message(u"Error copying :"_s + it.key() + u" to tmpfolder."_s);
    }
}

void TreeMove::findMaps(const QString& work)
{
    // grep's ".ttf": any character before "ttf", case ignored.
    static const QRegularExpression trueType(u".ttf"_s, QRegularExpression::CaseInsensitiveOption);
    const QStringList maps = Module1::findByName({work + u"/fonts/map"_s}, u"*.map"_s);
    for (const QString& path : maps) {
        QFile map(path);
        Module1::MapsFound << QFileInfo(path).fileName();
        m_trueType << (map.open(QIODevice::ReadOnly) &&
                       trueType.match(QString::fromUtf8(map.readAll())).hasMatch());
    }
}

bool TreeMove::copyToTarget(const QString& work)
{
    m_committed = false;
    // Nothing gathered: nothing to copy.
    if (QDir(work).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot))
        return true;
    if (const QString refused = Tds::refusedCopy(work, m_target); !refused.isEmpty()) {
        Ui::message(refused);
        return false;
    }
    // The copy keeps each entry's mode: everything that reaches the target is
    // the owner's to write and everyone's to read, whatever it was in the
    // source tree.
    if (!Tds::normaliseModes(work))
        return false;
    // Root copies only out of the folder made, which it checks itself.
    const Platform::Chain command = m_options.systemMove
                                        ? Tds::rootCopyToTargetCommand(m_work, u"."_s, m_target)
                                        : Tds::copyToTargetCommand(work, m_target);
    // Once the items began to be renamed into the target, the copy ran to
    // its end whatever the user's Stop.
    if (m_options.systemMove) {
        const HandOverResult run = Module1::sudoHandOver(command);
        m_stopped = m_stopped || run.outcome == HandOver::Stopped;
        m_committed = run.outcome == HandOver::Ran || run.stop.committed;
        return m_committed && run.status == 0;
    }
    const Module1::Shell run = Module1::shellRun(command, false);
    m_stopped = m_stopped || run.stopped;
    m_committed = !run.stopped || run.stop.committed;
    if (!run.ok() && !run.stopped)
        Module1::showFailure(command, run);
    return m_committed && run.ok();
}

bool TreeMove::empty(const Tree& tree)
{
    const QString fonts = tree.path + u"/fonts"_s;
    // A stopped emptying ran to its end: what is left says whether it worked.
    const bool emptied = runStep(Tds::emptyFontsCommand(tree.path, tree.pkMoved)) ||
                         (m_stopped && QDir(fonts).entryList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot) ==
                                           (tree.pkMoved ? QStringList{u"pk"_s} : QStringList()));
    if (!emptied) {
        if (tree.pkMoved && QFileInfo(tree.path + u"/pk"_s).isDir())
            runStep(Tds::putPkBackCommand(tree.path));
        Ui::message(u"The fonts folder of "_s + tree.name + u" ("_s + tree.path +
                    u"/fonts) could not be emptied. Its material has "
                    "been copied into "_s +
                    m_target + u"."_s);
    }
    // updmap's output stays with the personal tree it was made for.
    if (!m_options.systemMove)
        restoreUpdmapOutput(tree);
    return emptied;
}

void TreeMove::putBack(const Tree& tree)
{
    if (tree.pkMoved)
        runStep(Tds::putPkBackCommand(tree.path));
    restoreUpdmapOutput(tree);
}

void TreeMove::restoreUpdmapOutput(const Tree& tree)
{
    if (tree.archives.isEmpty())
        return;
    // Unpacked from the folder made, also when it was moved and something
    // else took its name: nothing is unpacked from what took it.
    const Platform::WorkFolder kept = m_keptHeld.whereNow();
    if (kept.isNull()) {
        Ui::message(u"updmap's output of "_s + tree.name + u" was not put back: the folder "_s +
                    m_kept.shownPath() +
                    u" that this program made to keep it is gone, or no longer the one it made."_s);
        return;
    }
    if (kept.shownPath() != m_kept.shownPath())
        Ui::message(m_kept.replaced() + u" updmap's output of "_s + tree.name +
                    u" is put back from "_s + kept.shownPath() +
                    u", where the folder this program made for it lies now."_s);
    QStringList left;
    for (const QString& name : tree.archives) {
        const QString archive = kept.checkedFilePath(name);
        if (archive.isEmpty())
            return;
        // The step removes the archive once its output is back (a stopped
        // one runs to its end, its status the stop's).
        runStep(Tds::restoreUpdmapCommand(tree.path, archive));
        if (QFileInfo::exists(archive))
            left << archive;
    }
    if (!left.isEmpty())
        Ui::message(u"updmap's output of "_s + tree.name +
                    u" could not be put back; it is kept in "_s + left.join(u" and "_s) + u"."_s);
}

void TreeMove::enableMaps() const
{
    QStringList maps;
    for (qsizetype i = 0; i < Module1::MapsFound.size(); ++i) {
        if (!m_trueType.value(i))
            maps << Module1::MapsFound.at(i);
    }
    QStringList refused;
    const QStringList commands = Tds::enableMovedMapsCommands(
        BPrefs::intValue(PrefKey::method.name), maps, Platform::texbin(), &refused);
    for (const QString& name : refused)
        Ui::message(Module1::refusedMapMessage(name));
    // The material is in its place: its maps are enabled whatever stops them.
    Module1::runUpdmapCommands(Module1::registrationChain(commands));
}

bool TreeMove::foldersKept() const
{
    return !m_work.checkedPath().isEmpty() && !m_kept.checkedPath().isEmpty();
}

bool TreeMove::runStep(const Platform::Step& step)
{
    // Each step changes a personal tree: it joins the move's lock, and
    // keeps it held while it runs.
    const Platform::ProcessResult run =
        Platform::runShell({step}, Platform::kByRunKind, {}, Platform::TreeWriter::User);
    m_stopped = m_stopped || run.stopped;
    return run.exitCode == 0;
}
