#pragma once
// The master folder's "adjustments" (and "adjustments-old") of a math
// alphabet job: one line "letter:left:right:subscript:accent" for each letter
// with an adjustment other than 0, in row order.
#include "mathfonts/alphabets/alphabetletters.h"
#include "mathfonts/masterfiles.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <array>

namespace Alphabets {

// Left, Right, Subscript and Accent of each row.
using Adjustments = std::array<std::array<int, 4>, kRows>;

// The lines that set cells, in file order; blank lines, lines of fewer than
// five fields and lines that begin with no letter are skipped.
QList<MathFonts::AdjustmentLine> parseAdjustments(const QStringList& lines);

// The lines of the letters with an adjustment, each ending with a line feed;
// empty when there is none.
QByteArray formatAdjustments(const Adjustments& adjustments);

} // namespace Alphabets
