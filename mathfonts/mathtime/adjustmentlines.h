#pragma once
// The fontinst commands that carry the glyph list's adjustments into the two
// fonts: one \shiftglyph line per row, with the additional spacing added to
// left and right, and a \skewkern line per row whose accent cell is not blank.
#include "mathfonts/mathtime/adjustmentsfile.h"

#include <QStringList>

namespace MathTime {

struct AdjustmentLines {
    QStringList italicShift, italicSkew; // rows 0 to 53
    QStringList boldShift, boldSkew;     // rows 54 to 105
};

// The fontinst glyph name of a row: its letter, "dotlessi" or "dotlessj".
QString glyphName(int row);

// left and right are the additional spacing; a cell counts as the number it
// begins with, 0 when blank.
AdjustmentLines adjustmentLines(const AdjustmentTable& table, int left, int right);

} // namespace MathTime
