#include "mathfonts/mathtime/glyphedit.h"

#include "mathfonts/mathtime/glyphrows.h"

using namespace Qt::StringLiterals;

namespace MathTime {

MathFonts::GuidePlacement guidePlacement(const GlyphPlace& glyph)
{
    using MathFonts::toPixels;
    const auto [left, right, subscript, accent] = glyph.adjustments;
    // Summed in 64 bits: a metric or a cell may be as large as an int holds.
    const qint64 advance = glyph.advance;
    MathFonts::GuidePlacement placement;
    placement.picture = toPixels(qint64(glyph.leftSide) + left);
    placement.right = toPixels(advance + glyph.italic + left + right);
    placement.subscript = toPixels(advance + left + subscript);
    placement.accent = toPixels(accent);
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
