#pragma once
// The map-file steps of the start-up scan: the active master maps, the map
// files of every tree, the map lines of the main updmap.cfg and map files left
// in deprecated places. They fill the map state of Module1 and the rows of
// Module1::scan that the main window's "Map", "Font maps" and "Deprecated"
// tabs show.
#include <QString>
#include <QStringList>

namespace Module1 {

// The active pdftex.map and the other copies kpsewhich finds, as the master
// map rows of the scan. False when TeX has no usable active map: the program has
// been told to end.
bool getmaps();
// Every pdftex.map kpsewhich finds, the active one (the one TeX reads) first;
// none when kpsewhich fails.
QStringList masterMapCopies();
// The folder of the active master maps when it lies in a personal tree (a
// personal updmap run made them, and they hide the system's), asked afresh;
// "" when TeX reads the system's.
QString personalMasterMaps();
// Starts Module1::mapdict afresh with the map files of the distribution's trees.
void getalldistmaps();
// The Map and MixedMap lines of TEXMFMAIN's updmap.cfg.
void readMainConf();
// Map files in the dvips folders at the top of the personal and local trees.
void findDeprecatedMaps();
// The map files of the local, the permanent and the impermanent personal tree,
// with an alert for each name that another tree (or the same one) has already.
void findTreeMaps();

// The lines of an updmap.cfg text that begin with "M" or "m", whole.
QStringList mapLines(const QString& text);
// The part of a pdftex.map path before its first "pdftex/"; "" when it has none.
QString mapFolderOf(const QString& pdftexMap);

} // namespace Module1
