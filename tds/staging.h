#pragma once
// The staging routines that every installation through a work folder uses:
// collecting the files of dropped folders, recognising a TDS tree, the dry run
// of a copy into a TeX tree and the scan of the staged tree for the flags that
// map enabling reads. They work on the staging state of Module1.
#include "maps/updmapcommand.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace Module1 {

// Appends path to Module1::flist (its name without backslashes) and
// Module1::fitem, unless its name begins with ".".
void listFile(const QString& path);

// Lists every file below folder with listFile, depth first in the folder's
// order: a sub-folder's files come at the sub-folder's place. Links are
// followed (a folder already being walked is not entered again).
void Xfolder(const QString& folder);

// Whether folder has a sub-folder named "fonts" or "tex" (case ignored).
bool appearsLikeTDS(const QString& folder);

// The dry run of copying the staged folder source into target: every file of
// target that a file of source would replace, depth first; names beginning
// with "." are passed over. A folder meeting a file of the same name, or a
// file meeting a folder, is reported, the clashing target item revealed, and
// there is no list.
std::optional<QStringList> overwrittenBy(const QString& source, const QString& target);
// overwrittenBy, appending the list to Module1::overwritten; false after a clash.
bool dryruncopy(const QString& source, const QString& target);

// What a staged tree holds for the map enabling.
struct StagedContents {
    QStringList maps; // the lines of the listing that hold ".map"
    StagingFlags kinds;
};
// Scans the tree in folder: a kind is there when a line of its recursive
// listing holds ".pf", ".mf", ".ttf" or ".map" (case regarded).
StagedContents searchtmp(const QString& folder);
// searchtmp of Module1::tmpfolder into MapsFound and HasPS, HasMF, HasTTF,
// HasMap; empties Module1::overwritten.
void searchtmp();

} // namespace Module1
