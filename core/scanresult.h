#pragma once
// What the start-up scan found for the main window to show: the rows of the
// master maps on the "Map" tab, of the "Deprecated" tab and of the three
// lists of the "Font maps" tab. Each scan starts it afresh; the main window
// shows it when it sets itself up (after a refresh cycle emptied its lists).
#include <QList>
#include <QString>
#include <QStringList>

namespace Module1 {

// One row of a "Map" tab list: its label ("[M0]"), a path and a date.
struct MapRow {
    QString label;
    QString path;
    QString date; // the file's modification date as SQL date text
    bool operator==(const MapRow&) const = default;
};

struct ScanResult {
    QList<MapRow> masterMaps;    // the active pdftex.map first, then the other copies
    QStringList deprecatedMaps;  // map files in the dvips folder at the top of a tree
    QStringList localMaps;       // map files of TEXMFLOCAL
    QStringList permanentMaps;   // of the permanent personal tree
    QStringList impermanentMaps; // of the impermanent personal tree, updmap's own left out
};

// The last scan's result.
inline ScanResult scan;

// One row of the "Current Setup" list: a tree of the search path and the
// variable whose value it is ("" when none is).
struct SearchPathRow {
    QString tree;
    QString variable;
    bool operator==(const SearchPathRow&) const = default;
};

// The rows of the search path: each tree in order, named after the first of
// the tree variables (paths index for index with names) whose path equals it,
// case ignored.
QList<SearchPathRow> searchPathRows(const QStringList& texmf, const QStringList& paths,
                                    const QStringList& names);

} // namespace Module1
