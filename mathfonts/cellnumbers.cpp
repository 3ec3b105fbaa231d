/*
 * Converts between cell text and numbers; roundedCellNumber chains reading, rounding and clamping.
 */
#include "mathfonts/cellnumbers.h"

#include "fontnames/afmmetrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MathFonts {

double cellNumber(const QString& text)
{
    return Module1::leadingNumber(text).value_or(0.0);
}

// The clamp comes before the cast, which would be undefined for a value beyond int. The cast cuts
// toward zero: -3.9 gives -3.
int clampedInt(double value)
{
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return int(std::clamp(value, lowest, highest));
}

int roundedCellNumber(const QString& text)
{
    // std::round takes halves away from zero.
    return clampedInt(std::round(cellNumber(text)));
}

QString decimalText(double value)
{
    // Below 2^53 every whole double is exact.
    if (value == std::trunc(value) && std::abs(value) < 9007199254740992.0)
        return QString::number(qint64(value));
    // Fifteen digits hide binary noise: 0.1 + 0.2 comes out as 0.3.
    return QString::number(value, 'g', 15);
}

} // namespace MathFonts
