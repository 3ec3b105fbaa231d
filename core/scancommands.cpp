#include "core/scancommands.h"

#include "core/texenv.h"
#include "platform/paths.h"
#include "platform/shq.h"

namespace Module1 {

namespace {

// The quoted paths, each after a blank.
QString quotedList(const QStringList& paths)
{
    QString text;
    for (const QString& path : paths)
        text += u' ' + shq(path);
    return text;
}

} // namespace

QString groupsCommand()
{
    return QStringLiteral("/usr/bin/id -Gn");
}

QString kpsewhichVarCommand(const QString& variable)
{
    return kpsewhichCommand() + QStringLiteral(" -var-value=") + shq(variable);
}

QString kpsewhichFileCommand(const QString& fileName, bool all)
{
    return kpsewhichCommand() + (all ? QStringLiteral(" -all") : QString()) +
           QStringLiteral(" --") + quotedList({fileName});
}

QString texVersionCommand()
{
    return shq(Platform::texProgram(QStringLiteral("tex"))) + QStringLiteral(" --version");
}

QString variableValuesCommand(const QStringList& variables)
{
    QStringList commands;
    for (const QString& variable : variables)
        commands << QStringLiteral("printf '%s\\0' \"$(") + kpsewhichVarCommand(variable) +
                        QStringLiteral(")\"");
    return commands.join(u';');
}

QString makeFoldersCommand(const QStringList& folders)
{
    return QStringLiteral("/bin/mkdir -p --") + quotedList(folders);
}

QString openTreeCommand(const QString& tree)
{
    return QStringLiteral("/bin/chmod -R 755 --") + quotedList({tree});
}

QString reclaimTreeCommand(const QString& user, const QString& tree)
{
    return QStringLiteral("/usr/bin/sudo /bin/chown -R --") + quotedList({user, tree});
}

} // namespace Module1
