/*
 * Computes the factors, in thousandths, that bring one font's x-height to the scaled x-height of
 * another.
 */
#include "mathfonts/mathtime/mathtimescales.h"

#include "fontnames/afmmetrics.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace MathTime {

double scaleFactor(const QString& field)
{
    const double factor = Module1::leadingNumber(field).value_or(0.0);
    return factor < 0.1 ? 1.0 : factor;
}

int mathTimeScale(double factor, int textXHeight, int mathTimeXHeight)
{
    // With factor first the product is floating point: 1.0 x 450 x 1000 / 460 gives 978.
    return int(std::lround(factor * textXHeight * 1000 / mathTimeXHeight));
}

QString substituteScaleClause(double factor, int textXHeight, int substituteXHeight)
{
    if (substituteXHeight <= 0)
        return {};
    const double scale = factor * textXHeight * 1000 / substituteXHeight;
    // 1004 yields no clause, 1006 does.
    if (std::abs(scale - 1000) <= 5)
        return {};
    return u" scaled "_s + QString::number(std::lround(scale));
}

} // namespace MathTime
