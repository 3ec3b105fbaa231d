#pragma once
// The master folder's "adjustments" (106 lines "name:left:right:subscript:accent"
// in glyph row order).
#include "mathfonts/masterfiles.h"
#include "mathfonts/mathtime/glyphrows.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace MathTime {

// The four adjustment cells of each glyph row (left, right, subscript,
// accent), as the glyph list holds them.
using AdjustmentTable = std::array<std::array<QString, 4>, kGlyphRows>;

using AdjustmentLine = MathFonts::AdjustmentLine;

// The lines of "adjustments" in file order, matched to rows by name; lines
// blank after trimming, with fewer than five fields or a name outside the
// naming are skipped.
QList<AdjustmentLine> parseAdjustments(const QStringList& lines);

// The 106 lines of "adjustments", each ending with a line feed. A cell that
// holds no whole number is written empty, so that the fields stay numbers
// and never hold the separator.
QByteArray formatAdjustments(const AdjustmentTable& table);

} // namespace MathTime
