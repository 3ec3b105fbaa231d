#pragma once
// What the glyph adjustment editor of the MathTime window makes of a glyph
// row: its name, its pictures and where its guides stand. The glyph box runs
// from the glyph's origin over its advance width, italic correction and Left
// and Right adjustments; the picture begins at the measured left side plus
// Left, the subscript point at the advance width plus Left and Subscript.
#include "mathfonts/glyphguides.h"

#include <QString>
#include <array>

namespace MathTime {

// The picture lies 8 rows below the top of the glyph area; the accent marker
// is picked in the area's top 36 rows and above them.
inline constexpr MathFonts::GuideRules kEditorRules{.strip = 8, .accentRows = 36};

// The measured metrics of a glyph and its four adjustments (Left, Right,
// Subscript, Accent), all in font units.
struct GlyphPlace {
    int leftSide = 0;
    int advance = 0;
    int italic = 0;
    std::array<int, 4> adjustments{};
};

// Each value divided by 5 and rounded to the nearest pixel.
MathFonts::GuidePlacement guidePlacement(const GlyphPlace& glyph);

// The editor's name of a row: "A-Italic", "dotlessj", "z-Bold".
QString editorGlyphName(int row);
// The text font's picture in the master folder's "imgs" ("gl1.png" for row 0)
// and the mtpro2 picture in the application folder's "img" ("mtp1.png").
QString glyphPictureName(int row);
QString referencePictureName(int row);

} // namespace MathTime
