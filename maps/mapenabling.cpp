/*
 * Reads what updmap lists as its maps, joins it with the known map files into rows, and turns the
 * rows marked for change into updmap commands. listMaps runs the program that fits the method and
 * listedMapsOf parses its output; mapListRows gives each name its path and its enabled and mixed
 * state. planMapSwitches then reverses the state of each marked row, so the rows must still show
 * the state updmap is in. A failed listing comes back as a message beside an empty list.
 */
#include "maps/mapenabling.h"

#include "core/texenv.h"
#include "maps/updmapcommand.h"
#include "maps/updmapswitch.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// Without a blank, lastIndexOf gives -1 and the whole line is returned; a line ending in a blank
// gives an empty string.
QString lastWord(const QString& line)
{
    return line.mid(line.lastIndexOf(u' ') + 1);
}

QStringList enabledNames(const QList<ListedMap>& maps)
{
    QStringList names;
    for (const ListedMap& map : maps) {
        if (map.enabled)
            names << map.name;
    }
    return names;
}

} // namespace

QList<ListedMap> listedMapsOf(const QString& listing)
{
    static const QStringList kinds{u"Map"_s, u"MixedMap"_s, u"KanjiMap"_s};
    QList<ListedMap> maps;
    for (const QString& line : listing.split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        // The fields are kind, name, state and origin, separated by tabs. The origin may be absent
        // and is then empty; lines of any other shape, such as messages, are passed over.
        if (fields.size() < 3 || !kinds.contains(fields.at(0)))
            continue;
        const QString state = fields.at(2).trimmed();
        if (state != "enabled"_L1 && state != "disabled"_L1)
            continue;
        QString name = fields.at(1);
        name.remove(u'\r');
        maps << ListedMap{fields.at(0), name, state == "enabled"_L1, fields.value(3).trimmed()};
    }
    return maps;
}

QStringList enabledMapsOf(const QString& listing)
{
    return enabledNames(listedMapsOf(listing));
}

QString governingUpdmap(int method)
{
    return method == 0 ? u"updmap-user"_s : u"updmap-sys"_s;
}

MapListing listMaps(int method)
{
    const QString program = governingUpdmap(method);
    // Run as root, updmap-sys says on standard error that it resets HOME:
    // only the listing is read.
    const Platform::ProcessResult run =
        Platform::runProgram(Platform::texProgram(program), {u"--listmaps"_s}, QString(),
                             Platform::kDefaultTimeoutMs, Platform::ErrorChannel::Apart);
    // The message puts the error output before the listing. A caller must look at failure, since
    // an empty list alone can also mean that nothing is listed.
    if (run.exitCode != 0)
        return {{},
                u"The maps could not be listed: %1 --listmaps ended with status "
                "%2.%3%4"_s.arg(program)
                    .arg(run.exitCode)
                    .arg(QString(u'\n'))
                    .arg(QString::fromLocal8Bit(run.errors + run.output).trimmed())};
    return {listedMapsOf(QString::fromLocal8Bit(run.output)), QString()};
}

EnabledMaps listEnabledMaps(int method)
{
    const MapListing listing = listMaps(method);
    return {enabledNames(listing.maps), listing.failure};
}

// Collects the names of mixed maps from both lists. A personal line counts wherever "MixedMap"
// stands in it, so "#! MixedMap a.map" gives a.map as well, but only if its last word ends in
// ".map" and is not yet collected in any case.
QStringList mixedMapsOf(const QStringList& distributionLines, const QStringList& personalLines)
{
    QStringList mixed;
    for (const QString& line : distributionLines) {
        if (line.startsWith(u"Mi"_s, Qt::CaseInsensitive))
            mixed << lastWord(line);
    }
    for (const QString& line : personalLines) {
        if (!line.contains(u"MixedMap"_s, Qt::CaseInsensitive))
            continue;
        const QString name = lastWord(line);
        if (name.endsWith(u".map"_s, Qt::CaseInsensitive) &&
            !mixed.contains(name, Qt::CaseInsensitive))
            mixed << name;
    }
    return mixed;
}

QStringList sortedMapNames(const QMap<QString, QString>& mapdict)
{
    QStringList names = mapdict.keys();
    // The keys arrive in case-sensitive order, and the stable sort keeps that order for names
    // differing only in case: "A.map" stays before "a.map".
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
        // The path lookup is case-sensitive, unlike the two state checks below; a name that
        // mapdict lacks gets an empty path.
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
    const QString program = m.prefix + m.program + (m.prefix.isEmpty() ? u""_s : u" "_s);
    QStringList switches;
    for (const MapListRow& row : rows) {
        if (!row.change)
            continue;
        // A refused name is reported in the plan and does not hold up the other rows.
        if (!isPlainMapName(row.name)) {
            plan.refused << row.name;
            continue;
        }
        // enabled is the state before the switch, so an enabled row is disabled and the reverse.
        // Disabling passes the name with an empty kind; enabling must say which kind of entry to
        // make.
        if (row.enabled)
            switches << mapSwitchLine(program, {MapSwitch::Disable, {}, row.name});
        else
            switches << mapSwitchLine(
                program, {MapSwitch::Enable, row.mixed ? u"MixedMap"_s : u"Map"_s, row.name});
    }
    // Without a switch the plan holds no commands, so updmap does not run for nothing; refused
    // names are still returned.
    if (switches.isEmpty())
        return plan;
    plan.commands << m.first << switches << program;
    return plan;
}

QString unswitchedMapMessage(const QString& name)
{
    return u"The map file name \""_s + name +
           u"\" is not a plain file name; it is left as it is."_s;
}

} // namespace Module1
