#pragma once
// Writes the hit lines of a map search into its report as a section, straight
// from the bytes the search read: white space at both ends of all the hits is
// left out, and the lines are laid out as the report shows them, with
// carriage returns for line ends. A report too small grows once, and a
// section of megabytes is written by a few threads side by side.
#include "maps/mapfiles.h"

#include <QString>
#include <QStringView>

namespace Module1 {

// How a section lays out its hit lines.
enum class HitLayout {
    // Two blanks before each line and a line end after it: the lines of a
    // copy of pdftex.map.
    Indented,
    // An empty line, then the lines with a line end after each, and a line
    // end and two blanks after every colon: a tree's map files, each line
    // after its file's path and a colon.
    BrokenAtColons,
};

// Appends the section of hits to report, with room for more characters after
// it; false, the report as it was, when there was no hit.
bool appendHitSection(QString& report, const FoundHits& hits, HitLayout layout, qsizetype more = 0);
// The same for hit lines given as text, separated by line feeds.
bool appendHitSection(QString& report, QStringView lines, HitLayout layout);

} // namespace Module1
