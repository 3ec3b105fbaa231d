#pragma once
// Where the glyph adjustment editor of a math alphabet job puts a letter's
// guides. The letter's picture begins its left side plus Left right of the
// origin; from the picture's left edge the right guide stands at the advance
// width less the left side plus the italic correction and Right, the subscript
// guide at the advance width less the left side plus Subscript. Each distance
// is turned into pixels on its own.
#include "mathfonts/glyphguides.h"

#include <QString>
#include <array>

namespace Alphabets {

// The picture lies 7 rows below the top of the glyph area; the accent marker
// is picked in the area's top 40 rows and above them.
inline constexpr MathFonts::GuideRules kEditorRules{.strip = 7, .accentRows = 40};

// A letter's measured metrics and its four adjustments (Left, Right,
// Subscript, Accent), all in font units.
struct LetterPlace {
    int leftSide = 0;
    int advance = 0;
    int italic = 0;
    std::array<int, 4> adjustments{};
};

MathFonts::GuidePlacement guidePlacement(const LetterPlace& letter);

// The letter's picture in the master folder's "imgs": "gl1.png" for row 0.
QString letterPictureName(int row);

} // namespace Alphabets
