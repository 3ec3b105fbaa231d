#include "tds/treemovecommands.h"

#include "maps/updmapcommand.h"
#include "maps/updmapswitch.h"
#include "platform/optionvariables.h"
#include "platform/paths.h"
#include "platform/shq.h"

using namespace Qt::StringLiterals;

namespace Tds {

namespace {

// The mode of a folder an installation makes in a tree.
const QString kFolderMode = u"u=rwx,go=rx"_s;

// "cd" into folder, then the rest only when that succeeded.
QString inFolder(const QString& folder, const QString& commands)
{
    return u"cd "_s + shq(folder) + u" && "_s + commands;
}

// A step that changes what TeX reads in a tree: it runs to its end.
Platform::Step inTree(const QString& tree, const QString& commands)
{
    return {inFolder(tree, commands), Platform::StopRule::RunsToEnd};
}

// Copies the items of the current folder into incomingFolder(target), where
// they then take a tree's modes, whatever they had when copied (links are
// left as they are, and not followed).
QString copyIntoCommand(const QString& target)
{
    return u"/bin/cp -RP --preserve=mode -t "_s + shq(incomingFolder(target)) + u" -- * && "_s +
           incomingTreeModesText(target);
}

} // namespace

Platform::Step movePkOutCommand(const QString& tree)
{
    return inTree(tree, u"/bin/mv fonts/pk ."_s);
}

Platform::Step putPkBackCommand(const QString& tree)
{
    return inTree(tree, u"/bin/mv pk fonts"_s);
}

Platform::Step saveUpdmapCommand(const QString& tree, const QString& archive,
                                 const QStringList& folders)
{
    const QString names = shqJoin(folders);
    return inTree(tree, Platform::optionsClearedText() + u"/usr/bin/zip -y -r -q "_s +
                            shq(archive) + u" -- "_s + names + u" && /bin/rm -rf -- "_s + names);
}

Platform::Step restoreUpdmapCommand(const QString& tree, const QString& archive)
{
    return inTree(tree, Platform::optionsClearedText() + u"/usr/bin/unzip -o -q "_s + shq(archive) +
                            u" && /bin/rm -f "_s + shq(archive));
}

Platform::Step copyFontsCommand(const QString& tree, const QString& work)
{
    // Only the work folder changes: a Stop may cut it.
    return {inFolder(tree, u"/bin/cp -r fonts "_s + shq(work))};
}

Platform::Step emptyFontsCommand(const QString& tree, bool withPk)
{
    return inTree(tree, u"/bin/rm -rf fonts && /bin/mkdir fonts"_s +
                            (withPk ? u" && /bin/mv pk fonts"_s : QString()));
}

QString incomingFolder(const QString& target)
{
    return target + u'/' + Platform::kIncomingFolderName;
}

QString incomingTreeModesText(const QString& target)
{
    return u"/bin/chmod -R u=rwX,go=rX -- "_s + shq(incomingFolder(target));
}

QString sudoPrefix(bool privileged)
{
    return privileged ? u"/usr/bin/sudo "_s : QString();
}

Platform::Step makeIncomingCommand(const QString& target, bool privileged)
{
    const QString sudo = sudoPrefix(privileged);
    const QString removal = sudo + u"/bin/rm -rf -- "_s + shq(incomingFolder(target));
    // Readable and enterable by all, whatever the umask: the shell of a
    // terminal hand-over enters it without administrator rights.
    return {removal + u" && "_s + sudo + u"/bin/mkdir -m "_s + kFolderMode + u" -- "_s +
                shq(incomingFolder(target)),
            Platform::StopRule::Cut, Platform::StepJoin::Always, removal};
}

Platform::Step moveIncomingCommand(const QString& target, bool privileged)
{
    const QString sudo = sudoPrefix(privileged);
    const QString incoming = shq(incomingFolder(target));
    // find names each item "./path" below the incoming folder, and puts that
    // path in place of "{}"; it runs the programs from the system's own PATH
    // (that of sudo or pkexec for a privileged run). The first failure ends
    // the walk, and the status of false, handed the item, makes find's.
    // A folder made in the target gets its mode from no umask.
    const QString inPlace = shq(target) + u"/{}"_s;
    return {inFolder(incomingFolder(target),
                     sudo + u"/usr/bin/find . -mindepth 1 \\( -type d -exec mkdir -p -m "_s +
                         kFolderMode + u" -- "_s + inPlace + u" \\; -o -exec mv -fT -- {} "_s +
                         inPlace + u" \\; \\) -o -exec false {} + -quit && cd "_s + shq(target) +
                         u" && "_s + sudo + u"/bin/rm -rf -- "_s + incoming),
            Platform::StopRule::Commits, Platform::StepJoin::OnlyAfterOk};
}

Platform::Chain copyToTargetCommand(const QString& work, const QString& target)
{
    // Links are copied as links, and every entry keeps the mode it was given
    // in the work folder, whatever the umask; then each item replaces the
    // one in its place.
    return {makeIncomingCommand(target, false),
            {inFolder(work, copyIntoCommand(target)), Platform::StopRule::Cut,
             Platform::StepJoin::OnlyAfterOk},
            moveIncomingCommand(target, false)};
}

Platform::Chain rootCopyToTargetCommand(const Platform::WorkFolder& work, const QString& staged,
                                        const QString& target)
{
    return work.toldRootRefusals(
        {makeIncomingCommand(target, true),
         // "./" first: a name that begins with "-" is no option of cd's.
         {work.rootStep(inFolder(u"./"_s + staged, copyIntoCommand(target))),
          Platform::StopRule::Cut, Platform::StepJoin::OnlyAfterOk},
         moveIncomingCommand(target, true)});
}

Platform::Step mktexlsrCommand(const QString& tree)
{
    return {u"/usr/bin/sudo "_s + shq(Platform::texProgram(u"mktexlsr"_s)) + u' ' + shq(tree),
            Platform::StopRule::RunsToEnd};
}

QStringList enableMovedMapsCommands(int method, const QStringList& maps, const QString& texbin,
                                    QStringList* refused)
{
    const bool system = method == 1 || method == 2;
    const Module1::UpdmapMethod m = Module1::updmapMethod(system ? method : 0, texbin);
    QStringList commands = system ? m.first : QStringList();
    for (const QString& map : maps) {
        const QString name = Module1::withMapExtension(map);
        if (!Module1::isPlainMapName(name)) {
            if (refused)
                *refused << map;
            continue;
        }
        commands << Module1::mapSwitchLine(m.prefix + m.program,
                                           {Module1::MapSwitch::Enable, u"Map"_s, name});
    }
    commands << m.prefix + m.program + (system ? u" "_s : QString());
    return commands;
}

} // namespace Tds
