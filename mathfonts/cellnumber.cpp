/*
 * Reads the leading number, rounds it and clamps it before the cast, because converting a double
 * outside the range of int is undefined. "-2.5" gives -3.
 */
#include "mathfonts/cellnumber.h"

#include "fontnames/afmmetrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MathFonts {

int roundedNumber(const QString& text)
{
    // std::round rounds halves away from zero.
    const double rounded = std::round(Module1::leadingNumber(text).value_or(0.0));
    const double low = std::numeric_limits<int>::min();
    const double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(rounded, low, high));
}

} // namespace MathFonts
