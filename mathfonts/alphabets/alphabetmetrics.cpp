/*
 * Turns metrics text into four arrays indexed by row, and back. Reader and writer must keep the
 * same column order, or saved values would come back swapped.
 */
#include "mathfonts/alphabets/alphabetmetrics.h"

#include "mathfonts/masterfiles.h"

namespace Alphabets {

std::optional<Metrics> parseMetrics(const QStringList& lines)
{
    // Tested first because at() needs an existing index; lines after the last row are ignored.
    if (lines.size() < kRows)
        return std::nullopt;
    Metrics metrics;
    for (std::size_t row = 0; row < std::size_t(kRows); ++row) {
        const std::optional<std::array<int, 4>> values =
            MathFonts::parseMetricLine(lines.at(qsizetype(row)));
        // One bad line rejects the whole, so no caller gets a half-filled table.
        if (!values)
            return std::nullopt;
        metrics.gw[row] = (*values)[0];
        metrics.leftside[row] = (*values)[1];
        metrics.subpos[row] = (*values)[2];
        metrics.ic[row] = (*values)[3];
    }
    return metrics;
}

QByteArray formatMetrics(const Metrics& metrics)
{
    QByteArray text;
    for (std::size_t row = 0; row < std::size_t(kRows); ++row) {
        text += MathFonts::metricLine(
            {metrics.gw[row], metrics.leftside[row], metrics.subpos[row], metrics.ic[row]});
    }
    return text;
}

} // namespace Alphabets
