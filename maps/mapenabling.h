#pragma once
// What the map enabling window shows and runs: the maps that updmap has
// enabled, the maps to be enabled as "MixedMap", the rows of the list and the
// command chain that switches the ticked maps.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace Module1 {

// One map as a "--listmaps" run of updmap-user or updmap-sys lists it: the
// kind ("Map", "MixedMap" or "KanjiMap"), the name, "enabled" or "disabled"
// and the copy of updmap.cfg it comes from ("builtin" for updmap's own),
// tab-separated.
struct ListedMap {
    QString kind;
    QString name;
    bool enabled = false;
    QString origin;
};
// The maps of a listing, in the order listed. A carriage return left by a
// copy of updmap.cfg with CR LF line ends is no part of a name.
QList<ListedMap> listedMapsOf(const QString& listing);
// The names of the maps a listing shows enabled, in the order listed.
QStringList enabledMapsOf(const QString& listing);

// The updmap program that governs a method: updmap-user for 0, updmap-sys
// for the others.
QString governingUpdmap(int method);

struct MapListing {
    QList<ListedMap> maps;
    QString failure; // why they could not be listed; "" when they were
};
// Every map the method's updmap program lists from the copies of updmap.cfg
// it reads.
MapListing listMaps(int method);

struct EnabledMaps {
    QStringList names;
    QString failure; // why they could not be listed; "" when they were
};
// The maps enabled for the method, as its updmap program lists them from
// every copy of updmap.cfg it reads, in their order of precedence.
EnabledMaps listEnabledMaps(int method);

// The maps to be enabled as "MixedMap": the last word of every line of the
// distribution's updmap.cfg that begins with "Mi", then the last word of every
// line of the personal copy that holds "MixedMap" (disabled lines too) when it
// ends in ".map" and is not taken yet. Lines as Module1::readfile gives them;
// no comparison regards case.
QStringList mixedMapsOf(const QStringList& distributionLines, const QStringList& personalLines);

struct MapListRow {
    QString name;
    QString path;         // where the file was found
    bool enabled = false; // "Enabled" shows "X"
    bool change = false;  // "Change" is ticked
    bool mixed = false;   // "MixedMap" is ticked
};

// The names of mapdict, sorted without regard to case.
QStringList sortedMapNames(const QMap<QString, QString>& mapdict);
// A row for each name of maplist, found at its path in mapdict; the maps of
// the personal trees are left out with leavePersonalOut.
QList<MapListRow> mapListRows(const QStringList& maplist, const QMap<QString, QString>& mapdict,
                              const QStringList& enabledMaps, const QStringList& mixedMaps,
                              bool leavePersonalOut);

struct MapSwitchPlan {
    QStringList commands; // to be joined with "&&"; none when no map is switched
    QStringList refused;  // ticked names that are not plain map file names
};

// The chain that switches the ticked rows by method (programs taken from
// texbin): the method's first commands, "--disable" for an enabled map,
// "--enable Map=" or "--enable MixedMap=" for one that is not, then the
// program alone.
MapSwitchPlan planMapSwitches(int method, const QList<MapListRow>& rows, const QString& texbin);

// The message for a ticked name that is not switched.
QString unswitchedMapMessage(const QString& name);

} // namespace Module1
