#pragma once
// The map-file steps of the start-up scan: the active master maps, the map
// files of every tree, the map lines of the main updmap.cfg and map files left
// in deprecated places. They fill the map state of Module1 and the rows of
// Module1::scan that the main window's "Map", "Font maps" and "Deprecated"
// tabs show.
#include <QByteArray>
#include <QHash>
#include <QSet>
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
// The map files of the local, the permanent and the impermanent personal tree.
// A name that another tree (or the same one) has already, byte for byte,
// makes a competing pair; one alert lists the pairs worth telling, their
// paths shown apart (Platform::bytesShownApart): at start-up all of them,
// after a job only those that hold a map the job brought (a file new or
// changed since the scan before) or enabled (named by noteJobMaps). A path
// whose bytes are no UTF-8 is listed shown apart too.
void findTreeMaps();

// Every map file the last scan saw (its path in the file system's bytes),
// with the time its file last changed (contents, name or modes): the next
// scan tells what is new against it. Empty before the first scan of a start.
inline QHash<QByteArray, qint64> scannedMaps;
// The names of the maps the job under way enables; the next scan reports the
// pairs that hold them, then forgets them.
inline QSet<QString> jobMaps;
void noteJobMaps(const QStringList& names);

// The lines of an updmap.cfg text that begin with "M" or "m", whole.
QStringList mapLines(const QString& text);
// The part of a pdftex.map path before its first "pdftex/"; "" when it has none.
QString mapFolderOf(const QString& pdftexMap);

} // namespace Module1
