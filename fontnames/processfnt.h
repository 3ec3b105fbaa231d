#pragma once
// The x-height and cap height of one font or metric file (AFM, Type 1 or
// TrueType), measured in a work folder of its own in the Documents folder.
#include <QString>

namespace Module1 {

// Measures the file at path, of the given extension (with its period):
// false when no AFM text could be made, else true with both heights, 0 for
// a glyph not found. The work folder is removed in every case.
bool measureFontFile(const QString& extension, const QString& path, int& xHeight, int& capHeight);
// Measures the file: the text "x-height=…, Capheight=…" of the x-height
// window's result line, or "" when it could not be measured.
QString processfnt(const QString& extension, const QString& path);
// The text of the result line for a pair of heights; a negative height (one
// that could not be measured) is "unknown".
QString heightsLabel(int xHeight, int capHeight);

} // namespace Module1
