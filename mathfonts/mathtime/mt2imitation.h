#pragma once
// The first set of adjustments that copies the spacing of the mtpro2 glyphs:
// from the measured text glyphs and the mtpro2 glyphs, the left, right and
// subscript adjustments that give each text glyph the mtpro2 glyph's sides
// and subscript point.
#include "mathfonts/mathtime/glyphmetrics.h"

#include <array>

namespace MathTime {

struct Imitation {
    int left = 0;
    int right = 0;
    int subscript = 0;
};

// Per glyph row: left = mtpro2 left side − text left side; subscript = (text
// width − mtpro2 width) + (text left side − mtpro2 left side) + (mtpro2
// advance − text advance); right = subscript + (mtpro2 italic correction −
// text italic correction).
std::array<Imitation, kGlyphRows> imitateMtpro2(const GlyphMetrics& text,
                                                const GlyphMetrics& mtpro2);

} // namespace MathTime
