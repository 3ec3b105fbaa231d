/*
 * Converts the metrics to and from lines of text; both directions must keep the field order width,
 * left, advance, italic.
 */
#include "mathfonts/mathtime/glyphmetrics.h"

#include "mathfonts/masterfiles.h"

namespace MathTime {

std::optional<GlyphMetrics> parseGlyphMetrics(const QStringList& lines)
{
    // Tested first because lines.at needs a valid index.
    if (lines.size() < kGlyphRows)
        return std::nullopt;
    GlyphMetrics metrics;
    for (int row = 0; row < kGlyphRows; ++row) {
        // One unreadable line rejects the whole set, so a caller never gets partly filled metrics.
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
    for (std::size_t row = 0; row < std::size_t(kGlyphRows); ++row) {
        text += MathFonts::metricLine(
            {metrics.width[row], metrics.left[row], metrics.advance[row], metrics.italic[row]});
    }
    return text;
}

} // namespace MathTime
