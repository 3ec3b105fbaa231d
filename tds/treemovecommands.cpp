#include "tds/treemovecommands.h"

#include "maps/updmapcommand.h"
#include "maps/updmapswitch.h"
#include "platform/paths.h"
#include "platform/shq.h"

using namespace Qt::StringLiterals;

namespace Tds {

namespace {

// "cd" into folder, then the rest only when that succeeded.
QString inFolder(const QString& folder, const QString& commands)
{
    return u"cd "_s + shq(folder) + u" && "_s + commands;
}

} // namespace

QString movePkOutCommand(const QString& tree)
{
    return inFolder(tree, u"/bin/mv fonts/pk ."_s);
}

QString putPkBackCommand(const QString& tree)
{
    return inFolder(tree, u"/bin/mv pk fonts"_s);
}

QString saveUpdmapCommand(const QString& tree, const QString& archive, const QStringList& folders)
{
    const QString names = shqJoin(folders);
    return inFolder(tree, u"/usr/bin/zip -y -r -q "_s + shq(archive) + u" -- "_s + names +
                              u" && /bin/rm -rf -- "_s + names);
}

QString restoreUpdmapCommand(const QString& tree, const QString& archive)
{
    return inFolder(tree, u"/usr/bin/unzip -o -q "_s + shq(archive) + u" && /bin/rm -f "_s +
                              shq(archive));
}

QString copyFontsCommand(const QString& tree, const QString& work)
{
    return inFolder(tree, u"/bin/cp -r fonts "_s + shq(work));
}

QString emptyFontsCommand(const QString& tree, bool withPk)
{
    return inFolder(tree, u"/bin/rm -rf fonts && /bin/mkdir fonts"_s +
                              (withPk ? u" && /bin/mv pk fonts"_s : QString()));
}

QString replacingCopyScript()
{
    // A fresh temporary file beside each file's place takes the copy; the
    // rename replaces the file, or a link in its place (never written
    // through), at once. A folder that is there is merged.
    return u"t=$1; shift; for f; do "
           "if [ -d \"$f\" ]; then /bin/mkdir -p -- \"$t/$f\" || exit; "
           "else n=$(/bin/mktemp -p \"$t/${f%/*}\" \".${f##*/}.XXXXXX\") || exit; "
           "/bin/cp -T --remove-destination -- \"$f\" \"$n\" && "
           "/bin/mv -fT -- \"$n\" \"$t/$f\" || { s=$?; /bin/rm -f -- \"$n\"; exit $s; }; "
           "fi; done"_s;
}

QString copyToTargetCommand(const QString& work, const QString& target, bool privileged)
{
    // Every path below work starts with "./", so the script can take its
    // folder apart from its name.
    return inFolder(work, (privileged ? u"/usr/bin/sudo "_s : QString()) +
                              u"/usr/bin/find . -mindepth 1 -path './.*' -prune -o "
                              "-exec /bin/sh -c "_s +
                              shq(replacingCopyScript()) + u" sh "_s + shq(target) + u" {} +"_s);
}

QString mktexlsrCommand(const QString& tree)
{
    return u"/usr/bin/sudo "_s + shq(Platform::texProgram(u"mktexlsr"_s)) + u' ' + shq(tree);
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
