/*
 * Fills the columns of GlyphMetrics from two sources, a font's property list and the widths of the
 * measuring pages. readVplMetrics writes only advance and italic, setPictureMetrics only left and
 * width, so they may run in either order on one object.
 */
#include "mathfonts/mathtime/glyphmeasure.h"

#include "mathfonts/measuringpictures.h"

namespace MathTime {

namespace {

// The rule of the measuring pages stands 3 bp left of each glyph's origin.
constexpr int kRuleDistance = 300;

int rowOfCode(int code, bool bold)
{
    if (code >= 65 && code <= 90)
        return bold ? code - 11 : code - 65;
    return bold ? code - 17 : code - 71;
}

} // namespace

bool readVplMetrics(const QString& vpl, bool bold, GlyphMetrics& metrics)
{
    // Bold ends at 122 because code 123 would give row 106, one past the last array element.
    const std::optional<QList<MathFonts::VplCharacter>> characters =
        MathFonts::vplCharacters(vpl, bold ? 122 : 124);
    if (!characters)
        return false;
    for (const MathFonts::VplCharacter& character : *characters) {
        // Codes 91 to 96 have no row; unskipped, italic 91 would overwrite row 20, a capital's.
        if (character.code < 65 || (character.code > 90 && character.code < 97))
            continue;
        const auto row = std::size_t(rowOfCode(character.code, bold));
        if (character.advance)
            metrics.advance[row] = *character.advance;
        metrics.italic[row] = character.italic;
    }
    return true;
}

void setPictureMetrics(const std::array<int, kMeasuringPages>& widths, GlyphMetrics& metrics)
{
    for (std::size_t row = 0; row < std::size_t(kGlyphRows); ++row) {
        const int alone = widths[2 * row];
        metrics.left[row] = MathFonts::leftSide(alone, widths[2 * row + 1], kRuleDistance);
        metrics.width[row] = MathFonts::inkWidth(alone);
    }
}

} // namespace MathTime
