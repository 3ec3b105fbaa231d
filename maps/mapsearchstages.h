#pragma once
// The map search in its five stages, each giving its section of the report:
// the active pdftex.map, the other copies of it, the impermanent personal
// tree, the distribution's and the local tree, and the permanent personal tree
// or the whole home folder. The report's lines end in carriage returns.
#include "maps/mapfiles.h"
#include "platform/process.h"

#include <QString>
#include <QStringList>

namespace Module1 {

// Where the search looks.
struct MapSearchPlaces {
    QString activeMap;            // the active pdftex.map
    QStringList otherMaps;        // every other copy of pdftex.map, in the order found
    QString impermanentMapFolder; // the dvips map folder of TEXMFVAR
    QStringList systemMapFolders; // those of the distribution's trees and the local tree
    QString personalMapFolder;    // that of the permanent personal tree
    QString home;                 // the home folder
};

// The places of the last start-up scan. A copy of pdftex.map is its folder
// with "pdftex/updmap/pdftex.map" appended; blank entries name no copy.
MapSearchPlaces mapSearchPlaces();

// The section of a tree: an empty line, then grep's hits with a line end and
// two blanks after every colon, each line feed a carriage return, and a last
// carriage return; "" without hits.
QString treeSection(const QString& hits);

class MapSearchStages {
public:
    // ignoreCase: case is not regarded. Every walk and every grep has timeoutMs.
    MapSearchStages(MapSearchPlaces places, QString text, bool ignoreCase,
                    int timeoutMs = Platform::kDefaultTimeoutMs);

    // The text between two double quotes, as titles show it.
    QString quotedText() const;

    // Stage A: a section with hits or without.
    QString activeMapSection() const;
    // The later stages give the report so far with their sections appended:
    // a text found in most lines makes sections of megabytes, which are
    // written once, straight into the report.
    // Stage B: a section for each copy with hits.
    QString otherMapSections(QString report = {}) const;
    // Stage C: the map files of the impermanent personal tree, less those
    // below a folder named "updmap" (any case), which updmap writes.
    QString impermanentTreeSection(QString report = {}) const;
    // Stage D.
    QString systemTreeSection(QString report = {}) const;
    // Stage E: the permanent personal tree, or every map file of the home
    // folder outside hidden cache folders.
    QString personalSection(bool wholeHome, QString report = {}) const;

private:
    // The hit lines of one copy of pdftex.map; notes a search cut short.
    FoundHits copyHits(const QString& map, QString& note) const;
    // The report with the section of the map files below folders appended.
    QString treeStage(const QStringList& folders, const QByteArrayList& files, bool walkCutShort,
                      QString report) const;
    QString cutShortNote(const QStringList& where) const;

    MapSearchPlaces m_places;
    QString m_text;
    bool m_ignoreCase;
    int m_timeoutMs;
};

} // namespace Module1
