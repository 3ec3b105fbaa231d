#include "tds/treemove.h"

#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "core/namesearch.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "maps/updmapcommand.h"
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

using namespace Qt::StringLiterals;

TreeMove::TreeMove(Options options) : m_options(std::move(options)) {}

bool TreeMove::systemVariant()
{
    return Module1::isadmin && BPrefs::intValue(PrefKey::useadmin.name) == 1;
}

bool TreeMove::run()
{
    const Platform::BusyRuns busy(u"Moving the trees"_s);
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
    m_work = Platform::makeWorkFolder(m_options.documents);
    m_kept = m_work.isEmpty() ? QString() : Platform::makeWorkFolder(m_options.documents, 0700);
    if (m_kept.isEmpty()) {
        if (!m_work.isEmpty())
            QDir().rmdir(m_work);
        Ui::message(u"Could not create a work folder in "_s + m_options.documents);
        return false;
    }
    Module1::tmpfolder = m_work;
    Module1::MapsFound.clear();
    m_trueType.clear();
    m_fdFolders.clear();
    m_trees.clear();

    const bool moved = moveSources(sources);
    // Empty unless updmap's output of the system move is kept there.
    if (!QDir().rmdir(m_kept)) {
        Module1::logs = u"updmap's output of the moved trees is kept in "_s + m_kept;
        Module1::addtolog();
    }
    return moved;
}

bool TreeMove::moveSources(QList<Tree>& sources)
{
    for (int i = 0; i < sources.size(); ++i) {
        if (!gather(sources[i], i)) {
            for (const Tree& tree : std::as_const(m_trees))
                putBack(tree);
            return false;
        }
    }
    findMaps();
    if (!copyToTarget()) {
        QStringList kept;
        for (const Tree& tree : std::as_const(m_trees)) {
            putBack(tree);
            kept << tree.path + u"/fonts"_s;
        }
        Ui::message(u"The font material could not be copied into "_s + m_target + u". "_s +
                    (kept.isEmpty() ? QString()
                                    : u"Nothing was removed from "_s + kept.join(u" and "_s) +
                                          u": it is all still there. "_s) +
                    u"A copy of it is in "_s + m_work + u"."_s);
        return true;
    }
    for (const Tree& tree : std::as_const(m_trees))
        empty(tree);
    if (m_options.systemMove)
        enableMaps();
    return true;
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
    const QString fonts = tree.path + u"/fonts"_s;
    const bool hasFonts = QFileInfo(fonts).isDir();
    if (hasFonts && QFileInfo(fonts + u"/pk"_s).isDir()) {
        if (!runStep(Tds::movePkOutCommand(tree.path))) {
            Ui::message(u"Error moving pk folder"_s);
            return false;
        }
        tree.pkMoved = true;
    }
    const bool gathered =
        !hasFonts || (saveUpdmapOutput(tree) && runStep(Tds::copyFontsCommand(tree.path, m_work)));
    copyFdFolders(tree, index);
    if (gathered) {
        m_trees << tree;
        return true;
    }
    putBack(tree);
    Ui::message(u"The fonts of "_s + tree.name + u" could not be gathered in the work folder "_s +
                m_work + u", so they are not moved: "_s + fonts + u" keeps them all."_s);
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
        const QString archive = m_kept + u'/' + tree.name + u'-' + output.archive;
        if (!runStep(Tds::saveUpdmapCommand(tree.path, archive, present)))
            return false;
        tree.archives << archive;
    }
    return true;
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
    for (auto it = m_fdFolders.cbegin(); it != m_fdFolders.cend(); ++it) {
        if (it.value() != index)
            continue;
        const QString target = m_work + u'/' + it.key();
        bool copied = QDir().mkpath(target);
        for (const QFileInfo& file : QDir(root.filePath(it.key())).entryInfoList(QDir::Files)) {
            const QString copy = target + u'/' + file.fileName();
            QFile::remove(copy); // a later tree's file replaces an earlier one
            copied = QFile::copy(file.filePath(), copy) && copied;
        }
        if (!copied)
            Ui::message(u"Error copying :"_s + it.key() + u" to tmpfolder."_s);
    }
}

void TreeMove::findMaps()
{
    // grep's ".ttf": any character before "ttf", case ignored.
    static const QRegularExpression trueType(u".ttf"_s, QRegularExpression::CaseInsensitiveOption);
    const QStringList maps = Module1::findByName({m_work + u"/fonts/map"_s}, u"*.map"_s);
    for (const QString& path : maps) {
        QFile map(path);
        Module1::MapsFound << QFileInfo(path).fileName();
        m_trueType << (map.open(QIODevice::ReadOnly) &&
                       trueType.match(QString::fromUtf8(map.readAll())).hasMatch());
    }
}

bool TreeMove::copyToTarget()
{
    // Nothing gathered: nothing to copy.
    if (QDir(m_work).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot))
        return true;
    if (const QString refused = Tds::refusedCopy(m_work, m_target); !refused.isEmpty()) {
        Ui::message(refused);
        return false;
    }
    // The copy keeps each entry's mode: everything that reaches the target is
    // the owner's to write and everyone's to read, whatever it was in the
    // source tree.
    if (!Tds::normaliseModes(m_work))
        return false;
    const Platform::Chain command =
        Tds::copyToTargetCommand(m_work, m_target, m_options.systemMove);
    if (m_options.systemMove)
        return Module1::runSudo(command) == 0;
    return Module1::shellRun(command, true).ok();
}

void TreeMove::empty(const Tree& tree)
{
    if (!runStep(Tds::emptyFontsCommand(tree.path, tree.pkMoved))) {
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
}

void TreeMove::putBack(const Tree& tree)
{
    if (tree.pkMoved)
        runStep(Tds::putPkBackCommand(tree.path));
    restoreUpdmapOutput(tree);
}

void TreeMove::restoreUpdmapOutput(const Tree& tree)
{
    QStringList left;
    for (const QString& archive : tree.archives) {
        if (!runStep(Tds::restoreUpdmapCommand(tree.path, archive)))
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
    Module1::runUpdmapCommands(Module1::updmapChain(commands));
}

bool TreeMove::runStep(const Platform::Step& step)
{
    return Platform::runShell({step}).exitCode == 0;
}
