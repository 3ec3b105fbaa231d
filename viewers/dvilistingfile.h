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

// The listing saved as name in folder the way a job's file is written: the
// folder only when no user other than its owner may write to it
// (Platform::jobParent), whatever has the name replaced whole by a new plain
// file of the user's (Platform::writeRecordedJobFile), so that nothing is
// written through a link or into a FIFO at that name and a failed write
// keeps the earlier listing. "" once saved; otherwise what the user
// is told: the gateway's refusal as it stands, or why it was not saved.
QString save(const DviListing& listing, const QString& folder, const QString& name);

} // namespace DviListingFile
