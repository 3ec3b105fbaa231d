#pragma once
// The arithmetic of the glyph metrics window: four amounts (Left, Right,
// Subscript, Accent) typed or stepped in its fields and added to the four
// adjustment cells of one letter of the glyph list.
#include <QString>

#include <array>

namespace Alphabets {

using FourTexts = std::array<QString, 4>;

// The step buttons' new field text: its value plus step.
QString steppedAmount(const QString& field, int step);

// Whether some field's value, unrounded, is not 0 ("Refresh" is offered).
bool anyAmount(const FourTexts& fields);

// The cells after the fields were added: each field rounded to a whole
// number; a cell whose amount rounds to 0 keeps its text, any other becomes
// the whole number of its rounded value plus the amount.
struct AppliedAmounts {
    FourTexts cells;
    bool changed = false; // some cell got an amount other than 0
};
AppliedAmounts applyAmounts(const FourTexts& cells, const FourTexts& fields);

} // namespace Alphabets
