#pragma once
// Numbers held as text in list cells and text fields of the math font
// windows: read leniently (the number the text begins with; anything else
// reads as 0) and written back as plain decimal text.
#include <QString>

namespace MathFonts {

// The number the text begins with, fraction kept; 0 when it begins with none.
double cellNumber(const QString& text);
// The value held within the range of int, its fraction dropped.
int clampedInt(double value);
// cellNumber rounded to the nearest whole number, halves away from zero,
// held within the range of int.
int roundedCellNumber(const QString& text);
// A number as decimal text: a whole number without a decimal point or an
// exponent, anything else with up to 15 significant digits.
QString decimalText(double value);

} // namespace MathFonts
