/*
 * Turns each row of the adjustment table into fontinst commands, sorted into italic and bold lists
 * by row number. Within each list the lines keep the order of the table.
 */
#include "mathfonts/mathtime/adjustmentlines.h"

#include "fontnames/afmmetrics.h"
#include "mathfonts/cellnumbers.h"

using namespace Qt::StringLiterals;

namespace MathTime {

QString glyphName(int row)
{
    const QString name = adjustmentName(row);
    // A name of three characters is cut to its first; any other length is used as it stands.
    return name.size() == 3 ? name.left(1) : name;
}

namespace {

// A cell's amount plus the spacing, held within the range of int.
int shifted(int spacing, const QString& cell)
{
    // Adding as double keeps the sum from overflowing int before it is clamped.
    return MathFonts::clampedInt(double(spacing) + Module1::leadingInteger(cell));
}

} // namespace

AdjustmentLines adjustmentLines(const AdjustmentTable& table, int left, int right)
{
    AdjustmentLines lines;
    for (int row = 0; row < kGlyphRows; ++row) {
        const auto& cells = table[std::size_t(row)];
        const auto value = [&cells](int cell) {
            return QString::number(Module1::leadingInteger(cells[std::size_t(cell)]));
        };
        const QString g = glyphName(row);
        const bool bold = row >= 54;
        (bold ? lines.boldShift : lines.italicShift)
            << u"\\shiftglyph{"_s + g + u"}{"_s + QString::number(shifted(left, cells[0])) +
                   u"}{"_s + QString::number(shifted(right, cells[1])) + u"}{"_s + value(2) + u'}';
        // A cell of 0 still writes a \skewkern of 0; only a blank one writes none.
        if (!cells[3].trimmed().isEmpty())
            (bold ? lines.boldSkew : lines.italicSkew)
                << u"\\skewkern{"_s + g + u"}{"_s + value(3) + u'}';
    }
    return lines;
}

} // namespace MathTime
