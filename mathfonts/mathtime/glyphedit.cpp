#include "mathfonts/mathtime/glyphedit.h"

#include "mathfonts/mathtime/glyphrows.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace MathTime {

namespace {

int pixels(int units)
{
    return int(std::lround(units / double(MathFonts::kUnitsPerPixel)));
}

} // namespace

MathFonts::GuidePlacement guidePlacement(const GlyphPlace& glyph)
{
    const auto [left, right, subscript, accent] = glyph.adjustments;
    MathFonts::GuidePlacement placement;
    placement.picture = pixels(glyph.leftSide + left);
    placement.right = pixels(glyph.advance + glyph.italic + left + right);
    placement.subscript = pixels(glyph.advance + left + subscript);
    placement.accent = pixels(accent);
    placement.band = placement.right - 4;
    return placement;
}

QString editorGlyphName(int row)
{
    constexpr int kFirstBold = 54;
    QString name = rowLabel(row);
    if (row >= kFirstBold)
        name.chop(QStringView(u"Roman").size()); // "A-BoldRoman" is "A-Bold" here
    return name;
}

QString glyphPictureName(int row)
{
    return u"gl"_s + QString::number(row + 1) + u".png"_s;
}

QString referencePictureName(int row)
{
    return u"mtp"_s + QString::number(row + 1) + u".png"_s;
}

} // namespace MathTime
