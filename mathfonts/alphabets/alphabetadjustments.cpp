/*
 * Converts a math alphabet's adjustments between text lines and numbers; reading leaves the syntax
 * to MathFonts and supplies only the lookup of a letter's row.
 */
#include "mathfonts/alphabets/alphabetadjustments.h"

#include <algorithm>

namespace Alphabets {

QList<MathFonts::AdjustmentLine> parseAdjustments(const QStringList& lines)
{
    return MathFonts::parseAdjustmentLines(lines, rowOfLetter);
}

QByteArray formatAdjustments(const Adjustments& adjustments)
{
    QByteArray text;
    for (int row = 0; row < kRows; ++row) {
        const std::array<int, 4>& cells = adjustments[std::size_t(row)];
        // Only all-zero rows are dropped: 0, 5, 0, 0 for A gives A:0:5:0:0.
        if (std::all_of(cells.begin(), cells.end(), [](int value) { return value == 0; }))
            continue;
        text += char(rowLetter(row).unicode());
        for (int value : cells)
            text += ':' + QByteArray::number(value);
        text += '\n';
    }
    return text;
}

} // namespace Alphabets
