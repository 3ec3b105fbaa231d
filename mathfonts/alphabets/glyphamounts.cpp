/*
 * Turns field texts into numbers and adds them to a letter's cells, with texts going in and coming
 * out. The fields are weighed in two ways: anyAmount tests the unrounded value and applyAmounts
 * the rounded one, so 0.3 counts as an amount and still changes no cell.
 */
#include "mathfonts/alphabets/glyphamounts.h"

#include "mathfonts/cellnumbers.h"

#include <algorithm>
#include <limits>

namespace Alphabets {

QString steppedAmount(const QString& field, int step)
{
    return MathFonts::decimalText(MathFonts::cellNumber(field) + step);
}

bool anyAmount(const FourTexts& fields)
{
    return std::any_of(fields.begin(), fields.end(),
                       [](const QString& field) { return MathFonts::cellNumber(field) != 0; });
}

AppliedAmounts applyAmounts(const FourTexts& cells, const FourTexts& fields)
{
    // Starts from the cells as given, so a skipped one keeps its exact text.
    AppliedAmounts applied{cells, false};
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const int amount = MathFonts::roundedCellNumber(fields[k]);
        if (amount == 0)
            continue;
        // A sum beyond int stops at its end rather than wrapping round.
        const qint64 sum = qint64(MathFonts::roundedCellNumber(cells[k])) + amount;
        applied.cells[k] = QString::number(std::clamp<qint64>(sum, std::numeric_limits<int>::min(),
                                                              std::numeric_limits<int>::max()));
        applied.changed = true;
    }
    return applied;
}

} // namespace Alphabets
