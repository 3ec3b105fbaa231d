#pragma once
// The MathTime glyph row: the index 0 to 105 of the glyphs a MathTime job
// replaces, the same in every list, array and file of the job. Rows 0-25 are
// the math italic capitals, 26-51 the italic small letters, 52 and 53 the
// dotless i and j, 54-79 the bold capitals and 80-105 the bold small letters.
#include <QString>
#include <optional>

namespace MathTime {

inline constexpr int kGlyphRows = 106;

// The label in the glyph list: "A-Italic", "dotlessi", "z-BoldRoman".
QString rowLabel(int row);
// The name that starts the row's line of "adjustments": "A", "dotlessj", "z-B".
QString adjustmentName(int row);
// The row of an adjustments line's name: three characters a bold row,
// fewer an italic row, more a dotless row (52 when it ends in "i" in either
// case, else 53); none for a name that begins with no letter.
std::optional<int> rowOfAdjustmentName(const QString& name);

} // namespace MathTime
