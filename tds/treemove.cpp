#include "tds/treemove.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "core/treesearch.h"
#include "maps/updmapcommand.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui.h"
#include "platform/workfolder.h"
#include "tds/treemovecommands.h"
#include "tds/updmapoutput.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

TreeMove::TreeMove(Options options) : m_options(std::move(options)) {}

bool TreeMove::systemVariant()
{
    return Module1::isadmin && BPrefs::intValue(PrefKey::useadmin.name) == 1;
}

bool TreeMove::run()
{
    QList<Tree> sources = {{QStringLiteral("TEXMFVAR"), Module1::texmfvar, false, {}}};
    if (m_options.systemMove && !m_options.impermanentOnly)
        sources << Tree{QStringLiteral("TEXMFHOME"), Module1::texmfhome, false, {}};
    if (m_options.impermanentSelected) {
        Ui::message(QStringLiteral(
            "Cannot copy to impermanent personal folder---choose another install location."));
        return false;
    }
    m_target = m_options.systemMove ? Module1::texmflocal : Module1::texmfhome;
    m_work = Platform::makeWorkFolder(m_options.documents);
    if (m_work.isEmpty()) {
        Ui::message(QStringLiteral("Could not create a work folder in ") + m_options.documents);
        return false;
    }
    Module1::tmpfolder = m_work;
    Module1::MapsFound.clear();
    m_trueType.clear();
    m_fdFolders.clear();
    m_trees.clear();

    for (int i = 0; i < sources.size(); ++i) {
        if (!usable(sources[i].path))
            continue;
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
            kept << tree.path + QStringLiteral("/fonts");
        }
        Ui::message(QStringLiteral("The font material could not be copied into ") + m_target +
                    QStringLiteral(". ") +
                    (kept.isEmpty() ? QString()
                                    : QStringLiteral("Nothing was removed from ") +
                                          kept.join(QStringLiteral(" and ")) +
                                          QStringLiteral(": it is all still there. ")) +
                    QStringLiteral("A copy of it is in ") + m_work + QStringLiteral("."));
        return true;
    }
    for (const Tree& tree : std::as_const(m_trees))
        empty(tree);
    if (m_options.systemMove)
        enableMaps();
    return true;
}

bool TreeMove::usable(const QString& path) const
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isAbsolute() || !info.isDir())
        return false;
    const QString resolved = info.canonicalFilePath();
    if (resolved == QLatin1String("/") ||
        resolved == QFileInfo(Module1::homePath()).canonicalFilePath())
        return false;
    // A source that is the target, or holds it or lies in it, would be
    // emptied of what it has just received.
    const QString target = QFileInfo(m_target).canonicalFilePath();
    return target.isEmpty() ||
           (!Module1::pathIsUnder(resolved, target) && !Module1::pathIsUnder(target, resolved));
}

bool TreeMove::gather(Tree& tree, int index)
{
    const QString fonts = tree.path + QStringLiteral("/fonts");
    const bool hasFonts = QFileInfo(fonts).isDir();
    if (hasFonts && QFileInfo(fonts + QStringLiteral("/pk")).isDir()) {
        if (!runStep(Tds::movePkOutCommand(tree.path))) {
            Ui::message(QStringLiteral("Error moving pk folder"));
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
    Ui::message(QStringLiteral("The fonts of ") + tree.name +
                QStringLiteral(" could not be gathered in the work folder ") + m_work +
                QStringLiteral(", so they are not moved: ") + fonts +
                QStringLiteral(" keeps them all."));
    return true;
}

bool TreeMove::saveUpdmapOutput(Tree& tree)
{
    for (const Tds::UpdmapOutput& output : Tds::updmapOutputs()) {
        QStringList present;
        for (const QString& folder : output.folders) {
            if (QFileInfo(tree.path + QLatin1Char('/') + folder).isDir())
                present << folder;
        }
        if (present.isEmpty())
            continue;
        if (!runStep(Tds::saveUpdmapCommand(tree.path, output.archive, present)))
            return false;
        tree.archives << output.archive;
    }
    return true;
}

void TreeMove::copyFdFolders(const Tree& tree, int index)
{
    const QDir root(tree.path);
    const QString latex = QStringLiteral("tex/latex");
    QDirIterator fd(tree.path + QLatin1Char('/') + latex, {QStringLiteral("*.fd")},
                    QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDirIterator::Subdirectories);
    while (fd.hasNext()) {
        const QString folder = root.relativeFilePath(fd.nextFileInfo().path());
        if (folder != latex)
            m_fdFolders.insert(folder, index);
    }
    for (auto it = m_fdFolders.cbegin(); it != m_fdFolders.cend(); ++it) {
        if (it.value() != index)
            continue;
        const QString target = m_work + QLatin1Char('/') + it.key();
        bool copied = QDir().mkpath(target);
        for (const QFileInfo& file : QDir(root.filePath(it.key())).entryInfoList(QDir::Files)) {
            const QString copy = target + QLatin1Char('/') + file.fileName();
            QFile::remove(copy); // a later tree's file replaces an earlier one
            copied = QFile::copy(file.filePath(), copy) && copied;
        }
        if (!copied)
            Ui::message(QStringLiteral("Error copying :") + it.key() +
                        QStringLiteral(" to tmpfolder."));
    }
}

void TreeMove::findMaps()
{
    // grep's ".ttf": any character before "ttf", case ignored.
    static const QRegularExpression trueType(QStringLiteral(".ttf"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QStringList maps =
        Module1::findByName({m_work + QStringLiteral("/fonts/map")}, QStringLiteral("*.map"));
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
    const QString command = Tds::copyToTargetCommand(m_work, m_target, m_options.systemMove);
    if (m_options.systemMove) {
        Module1::doSudo(command);
        return Module1::sudoStatus == 0;
    }
    Module1::doShell(command);
    return Module1::sh.errorCode == 0;
}

void TreeMove::empty(const Tree& tree)
{
    if (!runStep(Tds::emptyFontsCommand(tree.path, tree.pkMoved))) {
        if (tree.pkMoved && QFileInfo(tree.path + QStringLiteral("/pk")).isDir())
            runStep(Tds::putPkBackCommand(tree.path));
        Ui::message(QStringLiteral("The fonts folder of ") + tree.name + QStringLiteral(" (") +
                    tree.path +
                    QStringLiteral("/fonts) could not be emptied. Its material has "
                                   "been copied into ") +
                    m_target + QStringLiteral("."));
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
            left << tree.path + QLatin1Char('/') + archive;
    }
    if (!left.isEmpty())
        Ui::message(QStringLiteral("updmap's output of ") + tree.name +
                    QStringLiteral(" could not be put back; it is kept in ") +
                    left.join(QStringLiteral(" and ")) + QStringLiteral("."));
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
    Module1::doSudo(commands.join(QLatin1Char('\t')));
}

bool TreeMove::runStep(const QString& command)
{
    return Platform::runShell(command).exitCode == 0;
}
