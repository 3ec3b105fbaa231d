#include "mathfonts/alphabets/letterguides.h"

using namespace Qt::StringLiterals;

namespace Alphabets {

MathFonts::GuidePlacement guidePlacement(const LetterPlace& letter)
{
    using MathFonts::toPixels;
    const auto [left, right, subscript, accent] = letter.adjustments;
    const int picture = toPixels(letter.leftSide + left);
    const int width = toPixels(letter.advance - letter.leftSide + letter.italic + right);
    MathFonts::GuidePlacement placement;
    placement.picture = picture;
    placement.right = picture + width;
    placement.subscript = picture + toPixels(letter.advance + subscript - letter.leftSide);
    placement.accent = toPixels(accent);
    placement.band = width - 4;
    return placement;
}

QString letterPictureName(int row)
{
    return u"gl"_s + QString::number(row + 1) + u".png"_s;
}

} // namespace Alphabets
