#pragma once
// Writes the font database (tables Suppliers, Typefaces, FontFiles, Variants)
// as a new SQLite file.
#include "fontnamefolder.h"

#include <QString>

namespace FontDatabaseWriter {

// Writes the data to a temporary file beside path and renames it into place,
// so a failed run leaves the old file, or none, but never a part of one.
// False with a message in error on any failure.
bool write(const FontnameData& data, const QString& path, QString& error);

} // namespace FontDatabaseWriter
