#pragma once
// The quick way of installing a staged tree: when the work folder and the
// target tree lie in one file system, the staged items are renamed into the
// target instead of being packed, unpacked and deleted. The tree that lands
// is the one the zip transfer would give.
#include <QString>

namespace Tds {

// Moves the tree staged in folder into target when both lie in one file
// system: every item below folder except the names at its top level that
// begin with "." (packing leaves them out too) and an archive stem.zip left
// there by an earlier packing, which is removed. A folder whose name target
// holds is merged into target's folder; any other item (a link as a link, a
// folder with all it holds) is renamed into target whole, replacing a file of
// its name. True when everything was moved; false when the two lie in
// different file systems, a staged folder could not be read (then nothing is
// moved) or an item could not be moved, and then what was not moved is still
// in folder.
bool moveStagedTree(const QString& folder, const QString& stem, const QString& target);

} // namespace Tds
