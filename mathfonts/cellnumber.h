#pragma once
// The whole number that a glyph list cell or a spacing field stands for.
#include <QString>

namespace MathFonts {

// The decimal number the text begins with (sign and fraction allowed),
// rounded half away from zero and held within the range of int; 0 when the
// text begins with no number.
int roundedNumber(const QString& text);

} // namespace MathFonts
