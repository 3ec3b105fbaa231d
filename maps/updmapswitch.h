#pragma once
// The one builder of an updmap line that enables or disables a map. Every
// caller that switches a map (the enabling after an installation, the map
// list, the difference tabs, the tree move, the removal, fontinst's own
// re-enabling) builds its line here.
#include <QString>

namespace Module1 {

enum class MapSwitch { Enable, Disable };

// What the line leaves to a later run of the program: "--nohash --nomkmap"
// (the chain ends in a bare run that rebuilds), "--nohash" alone, or nothing
// (the line rebuilds the maps itself).
enum class SwitchDefer { HashAndMaps, Hash, Nothing };

// How "--enable" names its entry: "Kind=file" quoted as one word, or the kind
// and the quoted file as two words.
enum class EnableForm { KindAndName, KindEqualsName };

struct MapSwitchLine {
    MapSwitch action = MapSwitch::Enable;
    QString kind; // "Map", "MixedMap" or "KanjiMap"; read by Enable only
    QString name; // the map file
    SwitchDefer defer = SwitchDefer::HashAndMaps;
    EnableForm form = EnableForm::KindEqualsName;
};

// program (quoted, with its sudo prefix and any blank it is followed by) and
// the switch; the file, and the kind with it in the "Kind=file" form, go
// through shq().
QString mapSwitchLine(const QString& program, const MapSwitchLine& line);

} // namespace Module1
