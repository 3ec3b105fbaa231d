/*
 * Subtracts two sets of glyph measurements row by row to get spacing adjustments.
 */
#include "mathfonts/mathtime/mt2imitation.h"

namespace MathTime {

std::array<Imitation, kGlyphRows> imitateMtpro2(const GlyphMetrics& text,
                                                const GlyphMetrics& mtpro2)
{
    std::array<Imitation, kGlyphRows> rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Imitation& row = rows[r];
        row.left = mtpro2.left[r] - text.left[r];
        // Text width 500, left 40, advance 480 against 520, 30, 510 gives -20 + 10 + 30 = 20;
        // right builds on this value.
        row.subscript = (text.width[r] - mtpro2.width[r]) + (text.left[r] - mtpro2.left[r]) +
                        (mtpro2.advance[r] - text.advance[r]);
        row.right = row.subscript + (mtpro2.italic[r] - text.italic[r]);
    }
    return rows;
}

} // namespace MathTime
