#pragma once
// The DVI listing file: the rows of a listing as tab-separated lines, saved
// beside the DVI file under the same stem with the extension "sav".
#include "viewers/dvilisting.h"

#include <QString>

class QIODevice;

namespace DviListingFile {

// The listing's name for a DVI file's name: its last three characters
// replaced by "sav" ("a.dvi" gives "a.sav", "abc" gives "sav"). A name that
// would be the DVI file's own ("a.sav") gets ".sav" appended instead.
QString nameFor(const QString& dviName);

// One line per row: the three cells joined with tabs, then a line feed.
// Cells are written as they are, UTF-8 encoded; a tab or line feed that a
// page set stays in its cell. The lines go to device block by block; false
// when a write failed.
bool write(const DviListing& listing, QIODevice& device);

// The listing written to path, replacing the file whole; false, with the
// reason in error, when it could not be.
bool save(const DviListing& listing, const QString& path, QString* error);

} // namespace DviListingFile
