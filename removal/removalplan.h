#pragma once
// What a removal acts on, settled when a family is chosen: the trees, the
// family's folders relative to each tree, its map file and the save folder.
#include "platform/workfolder.h"

#include <QString>
#include <QStringList>

namespace FontRemoval {

// The trees of a location: TEXMFLOCAL for the system, else TEXMFVAR and then
// TEXMFHOME.
QStringList treesOf(bool system);

// A MathTime package of this application: six characters, "z" first and "mt"
// last, case ignored (z + the text font's Berry family prefix + mt).
bool isMathTimePackage(const QString& family);

// The family's folders, relative to a tree, in the order they are saved and
// removed: three for a MathTime package, seven for any other family (its AFM
// files too).
QStringList removalEntries(const QString& supplier, const QString& family);

// The map files named family + ".map" in any case below "fonts/map" of each
// tree, tree after tree. A tree without such a folder is not searched.
QStringList findFamilyMaps(const QStringList& trees, const QString& family);

// What the maps found for a family lead to: exactly one is removed without
// asking; with none the user types a name; among several the user chooses.
enum class MapChoice { TypeAName, RemoveTheOne, ChooseOne };
MapChoice mapChoice(const QStringList& foundMaps);

// A map name typed by the user, settled.
struct TypedMap {
    QString name;         // with ".map"; "" when the removal goes on without a map
    QString path;         // the file that will be saved and removed
    QString status;       // the status text to show; "" to leave it
    bool refused = false; // not a plain map name: nothing may be removed
};

// Looks the typed name up with regard to case: in TEXMFLOCAL's "fonts/map" for
// the system, else in TEXMFVAR's and, when that has none, TEXMFHOME's.
TypedMap findTypedMap(const QString& typed, bool system);

// The status texts of the map search for a family.
QString noMapStatus(const QString& family);
QString severalMapsStatus(const QString& family);
// The status text of a plan that waits for a folder to save the family in.
QString noSaveFolderStatus(const QString& family);

// Asks for the folder that receives the saved files and makes its folder
// "TDS" anew (after asking before an existing one is erased), itself and
// exclusively: a chosen folder that users other than its owner may write to
// is refused as Documents is, and so is a link named "TDS". Returns the
// handle of the folder "TDS", which the save checks before each step; an
// empty path when there is none, after saying why.
Platform::WorkFolder prepareSaveFolder();

} // namespace FontRemoval
