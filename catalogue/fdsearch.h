#pragma once
// Building the catalogue of .fd files: Module1::fdDict and the table fdfiles
// of Module1::mdb.
#include <QString>
#include <QStringList>

namespace Module1 {

// The name of the catalogue database's connection.
inline constexpr const char* kFdCatalogueConnection = "fdcatalogue";

// Scans the tex/latex branches of the distribution's trees, TEXMFLOCAL,
// TEXMFHOME and TEXMFVAR into a new fdDict, fills a new in-memory mdb with the table
// fdfiles, and returns the report of duplicate names with its advice, one
// line an item (empty when there are none). A database error is shown in a
// message box; when the table cannot be created the run ends there, without
// the report.
QStringList fdsearch();

// Whether the catalogue still has to be built: no run yet, or the last one
// found no .fd file.
bool fdCatalogueNeeded();

} // namespace Module1
