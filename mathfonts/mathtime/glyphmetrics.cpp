#include "mathfonts/mathtime/glyphmetrics.h"

#include "mathfonts/masterfiles.h"

namespace MathTime {

std::optional<GlyphMetrics> parseGlyphMetrics(const QStringList& lines)
{
    if (lines.size() < kGlyphRows)
        return std::nullopt;
    GlyphMetrics metrics;
    for (int row = 0; row < kGlyphRows; ++row) {
        const std::optional<std::array<int, 4>> values = MathFonts::parseMetricLine(lines.at(row));
        if (!values)
            return std::nullopt;
        metrics.width[row] = (*values)[0];
        metrics.left[row] = (*values)[1];
        metrics.advance[row] = (*values)[2];
        metrics.italic[row] = (*values)[3];
    }
    return metrics;
}

QByteArray formatGlyphMetrics(const GlyphMetrics& metrics)
{
    QByteArray text;
    for (int row = 0; row < kGlyphRows; ++row) {
        text += QByteArray::number(metrics.width[row]) + ' ' +
                QByteArray::number(metrics.left[row]) + ' ' +
                QByteArray::number(metrics.advance[row]) + ' ' +
                QByteArray::number(metrics.italic[row]) + '\n';
    }
    return text;
}

} // namespace MathTime
