#include "tds/treemovecommands.h"

#include "maps/updmapcommand.h"
#include "platform/shq.h"

namespace Tds {

namespace {

// "cd" into folder, then the rest only when that succeeded.
QString inFolder(const QString& folder, const QString& commands)
{
    return QStringLiteral("cd ") + shq(folder) + QStringLiteral(" && ") + commands;
}

} // namespace

QString movePkOutCommand(const QString& tree)
{
    return inFolder(tree, QStringLiteral("/bin/mv fonts/pk ."));
}

QString putPkBackCommand(const QString& tree)
{
    return inFolder(tree, QStringLiteral("/bin/mv pk fonts"));
}

QString saveUpdmapCommand(const QString& tree, const QString& archive, const QStringList& folders)
{
    const QString names = shqJoin(folders);
    return inFolder(tree, QStringLiteral("/bin/rm -f ") + shq(archive) +
                              QStringLiteral(" && /usr/bin/zip -y -r -q ") + shq(archive) +
                              QStringLiteral(" -- ") + names +
                              QStringLiteral(" && /bin/rm -rf -- ") + names);
}

QString restoreUpdmapCommand(const QString& tree, const QString& archive)
{
    return inFolder(tree, QStringLiteral("/usr/bin/unzip -o -q ") + shq(archive) +
                              QStringLiteral(" && /bin/rm -f ") + shq(archive));
}

QString copyFontsCommand(const QString& tree, const QString& work)
{
    return inFolder(tree, QStringLiteral("/bin/cp -r fonts ") + shq(work));
}

QString emptyFontsCommand(const QString& tree, bool withPk)
{
    return inFolder(tree, QStringLiteral("/bin/rm -rf fonts && /bin/mkdir fonts") +
                              (withPk ? QStringLiteral(" && /bin/mv pk fonts") : QString()));
}

QString copyToTargetCommand(const QString& work, const QString& target, bool privileged)
{
    return inFolder(work, (privileged ? QStringLiteral("/usr/bin/sudo ") : QString()) +
                              QStringLiteral("/bin/cp -Rf -t ") + shq(target) +
                              QStringLiteral(" -- *"));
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
        commands << m.prefix + m.program + QStringLiteral(" --nohash --nomkmap --enable ") +
                        shq(QStringLiteral("Map=") + name);
    }
    commands << m.prefix + m.program + (system ? QStringLiteral(" ") : QString());
    return commands;
}

} // namespace Tds
