#include "maps/mapenabling.h"

#include "core/texenv.h"
#include "maps/updmapcommand.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"

#include <algorithm>

namespace Module1 {

namespace {

QString lastWord(const QString& line)
{
    return line.mid(line.lastIndexOf(u' ') + 1);
}

} // namespace

QStringList enabledMapsOf(const QString& listing)
{
    static const QStringList kinds{QStringLiteral("Map"), QStringLiteral("MixedMap"),
                                   QStringLiteral("KanjiMap")};
    QStringList names;
    for (const QString& line : listing.split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 3 || !kinds.contains(fields.at(0)) ||
            fields.at(2).trimmed() != QLatin1String("enabled"))
            continue;
        QString name = fields.at(1);
        name.remove(u'\r');
        names << name;
    }
    return names;
}

QString governingUpdmap(int method)
{
    return method == 0 ? QStringLiteral("updmap-user") : QStringLiteral("updmap-sys");
}

EnabledMaps listEnabledMaps(int method)
{
    const QString program = governingUpdmap(method);
    // Run as root, updmap-sys says on standard error that it resets HOME:
    // only the listing is read.
    const Platform::ProcessResult run =
        Platform::runProgram(Platform::texProgram(program), {QStringLiteral("--listmaps")},
                             QString(), Platform::kDefaultTimeoutMs, Platform::ErrorChannel::Apart);
    if (run.exitCode != 0)
        return {{},
                QStringLiteral("The maps could not be listed: %1 --listmaps ended with status "
                               "%2.%3%4")
                    .arg(program)
                    .arg(run.exitCode)
                    .arg(u'\n')
                    .arg(QString::fromLocal8Bit(run.errors + run.output).trimmed())};
    return {enabledMapsOf(QString::fromLocal8Bit(run.output)), QString()};
}

QStringList mixedMapsOf(const QStringList& distributionLines, const QStringList& personalLines)
{
    QStringList mixed;
    for (const QString& line : distributionLines) {
        if (line.startsWith(QStringLiteral("Mi"), Qt::CaseInsensitive))
            mixed << lastWord(line);
    }
    for (const QString& line : personalLines) {
        if (!line.contains(QStringLiteral("MixedMap"), Qt::CaseInsensitive))
            continue;
        const QString name = lastWord(line);
        if (name.endsWith(QStringLiteral(".map"), Qt::CaseInsensitive) &&
            !mixed.contains(name, Qt::CaseInsensitive))
            mixed << name;
    }
    return mixed;
}

QStringList sortedMapNames(const QMap<QString, QString>& mapdict)
{
    QStringList names = mapdict.keys();
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QList<MapListRow> mapListRows(const QStringList& maplist, const QMap<QString, QString>& mapdict,
                              const QStringList& enabledMaps, const QStringList& mixedMaps,
                              bool leavePersonalOut)
{
    QList<MapListRow> rows;
    for (const QString& name : maplist) {
        const QString path = mapdict.value(name);
        if (leavePersonalOut && inPersonalTree(path))
            continue;
        MapListRow row;
        row.name = name;
        row.path = path;
        row.enabled = enabledMaps.contains(name, Qt::CaseInsensitive);
        row.mixed = mixedMaps.contains(name, Qt::CaseInsensitive);
        rows << row;
    }
    return rows;
}

MapSwitchPlan planMapSwitches(int method, const QList<MapListRow>& rows, const QString& texbin)
{
    MapSwitchPlan plan;
    const UpdmapMethod m = updmapMethod(method, texbin);
    // updmap-sys run through sudo is followed by a blank, as in the final run
    // of the map enabling commands.
    const QString program = m.prefix + m.program + (m.prefix.isEmpty() ? "" : " ");
    QStringList switches;
    for (const MapListRow& row : rows) {
        if (!row.change)
            continue;
        if (!isPlainMapName(row.name)) {
            plan.refused << row.name;
            continue;
        }
        if (row.enabled)
            switches << program + QStringLiteral(" --nohash --nomkmap --disable ") + shq(row.name);
        else
            switches << program + QStringLiteral(" --nohash --nomkmap --enable ") +
                            shq((row.mixed ? QStringLiteral("MixedMap=") : QStringLiteral("Map=")) +
                                row.name);
    }
    if (switches.isEmpty())
        return plan;
    plan.commands << m.first << switches << program;
    return plan;
}

QString unswitchedMapMessage(const QString& name)
{
    return QStringLiteral("The map file name \"") + name +
           QStringLiteral("\" is not a plain file name; it is left as it is.");
}

} // namespace Module1
