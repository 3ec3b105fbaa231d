#pragma once
// Measuring a MathTime build's glyphs (see mathfonts/measuringpictures.h):
// the 106 rows' ink widths and left sides from the measuring pictures, and
// the advance widths and italic corrections of the built virtual fonts'
// property lists.
#include "mathfonts/mathtime/glyphmetrics.h"

#include <QString>
#include <array>

namespace MathTime {

inline constexpr int kMeasuringPages = 2 * kGlyphRows;

// Advance width and italic correction (thousandths) from the property list
// of the italic (codes 65-90, 97-124) or the bold font (65-90, 97-122) into
// metrics; rows whose code is missing keep their values. False when the
// block of code 65 is missing or repeated.
bool readVplMetrics(const QString& vpl, bool bold, GlyphMetrics& metrics);

// Ink width (page 2r times 1.004, rounded) and left side (page 2r + 1 less
// 300 less page 2r) of each row from the page widths.
void setPictureMetrics(const std::array<int, kMeasuringPages>& widths, GlyphMetrics& metrics);

} // namespace MathTime
