#include "maps/updmapcommand.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "platform/paths.h"
#include "platform/shq.h"
#include "platform/ui.h"

#include <QRegularExpression>

namespace Module1 {

namespace {

const QString kNoMaps = QStringLiteral("No map files will be enabled.");

} // namespace

UpdmapMethod updmapMethod(int method, const QString& texbin)
{
    const QString user = shq(texbin + QStringLiteral("/updmap-user"));
    const QString sys = shq(texbin + QStringLiteral("/updmap-sys"));
    const QString mktexlsr = shq(texbin + QStringLiteral("/mktexlsr"));
    const QString sync = QStringLiteral(" --nohash --nomkmap --syncwithtrees");
    switch (method) {
    case 0:
        return {{user + sync}, QString(), user};
    case 1:
    case 2: {
        const QString prefix =
            method == 1 ? QStringLiteral("/usr/bin/sudo -H ") : QStringLiteral("/usr/bin/sudo ");
        return {{QStringLiteral("/usr/bin/sudo ") + mktexlsr, prefix + sys + sync}, prefix, sys};
    }
    default:
        return {{}, QString(), user};
    }
}

bool isPlainMapName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._+-]+\\.map$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return plain.match(name).hasMatch();
}

QString withMapExtension(const QString& name)
{
    return name.right(4).compare(u".map", Qt::CaseInsensitive) == 0 ? name
                                                                    : name + QStringLiteral(".map");
}

QString refusedMapMessage(const QString& name)
{
    return QStringLiteral("The map file name \"") + name +
           QStringLiteral("\" is not a plain file name; it is not enabled.");
}

UpdmapPlan planUpdmap(int method, const QStringList& maps, const StagingFlags& flags,
                      const QString& texbin)
{
    UpdmapPlan plan;
    const UpdmapMethod m = updmapMethod(method, texbin);
    plan.commands = m.first;

    QString kind = QStringLiteral("Map");
    bool skip = false;
    if (flags.hasPS) {
        if (flags.hasMap && flags.hasMF)
            kind = QStringLiteral("MixedMap");
        if (!flags.hasMap)
            plan.warnings << UpdmapWarning{QStringLiteral("Your TDS is incomplete---there are "
                                                          "PostScript fonts but no map files"),
                                           kNoMaps};
        if (flags.hasTTF) {
            plan.warnings << UpdmapWarning{
                QStringLiteral("It is not a good idea to mix PostScript and TrueType fonts in one "
                               "package---they are used differently."),
                kNoMaps};
            skip = true;
        }
    } else if (flags.hasTTF && flags.hasMap) {
        plan.warnings << UpdmapWarning{
            QStringLiteral("You have no PostScript fonts---the map files for ttf fonts should be "
                           "enabled within the sty file using \\pdfmapfile{}"),
            kNoMaps};
        skip = true;
    }
    if (skip)
        return plan;

    QStringList enables;
    for (const QString& entry : maps) {
        const QString name = withMapExtension(entry);
        if (!isPlainMapName(name)) {
            plan.refused << entry;
            continue;
        }
        enables << m.prefix + m.program + QStringLiteral(" --nohash --nomkmap --enable ") +
                       shq(kind + u'=' + name);
    }
    if (enables.isEmpty())
        return plan;
    plan.commands << enables;
    // The final run rebuilds the master maps once, after every enable.
    plan.commands << m.prefix + m.program +
                         (method == 1 || method == 2 ? QStringLiteral(" ") : QString());
    return plan;
}

void updmap(int argument, const UpdmapHooks& hooks)
{
    const int method = argument == 0 ? 0 : BPrefs::intValue(PrefKey::method.name);
    const UpdmapPlan plan =
        planUpdmap(method, MapsFound, {HasPS, HasMap, HasMF, HasTTF}, Platform::texbin());
    for (const UpdmapWarning& warning : plan.warnings) {
        Ui::message(warning.message);
        hooks.status(warning.status);
    }
    for (const QString& name : plan.refused)
        Ui::message(refusedMapMessage(name));
    // Nothing to run opens no terminal and asks for no password.
    if (!plan.commands.isEmpty())
        doSudo(plan.commands.join(u'\t'));
    hooks.status(QStringLiteral("Install finished."));
    hooks.refresh();
}

} // namespace Module1
