#include "mathfonts/alphabets/letterguides.h"

using namespace Qt::StringLiterals;

namespace Alphabets {

MathFonts::GuidePlacement guidePlacement(const LetterPlace& letter)
{
    using MathFonts::toPixels;
    const auto [left, right, subscript, accent] = letter.adjustments;
    // Summed in 64 bits: a metric or a cell may be as large as an int holds.
    const qint64 leftSide = letter.leftSide;
    const qint64 advance = letter.advance;
    const int picture = toPixels(leftSide + left);
    const int width = toPixels(advance - leftSide + letter.italic + right);
    MathFonts::GuidePlacement placement;
    placement.picture = picture;
    placement.right = picture + width;
    placement.subscript = picture + toPixels(advance + subscript - leftSide);
    placement.accent = toPixels(accent);
    placement.band = width - 4;
    return placement;
}

QString letterPictureName(int row)
{
    return u"gl"_s + QString::number(row + 1) + u".png"_s;
}

} // namespace Alphabets
