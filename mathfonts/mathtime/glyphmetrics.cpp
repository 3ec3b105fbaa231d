#include "mathfonts/mathtime/glyphmetrics.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace MathTime {

std::optional<GlyphMetrics> parseGlyphMetrics(const QStringList& lines)
{
    static const QRegularExpression fourNumbers(u"^(-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)( |$)"_s);
    if (lines.size() < kGlyphRows)
        return std::nullopt;
    GlyphMetrics metrics;
    for (int row = 0; row < kGlyphRows; ++row) {
        const QRegularExpressionMatch match = fourNumbers.match(lines.at(row));
        bool ok[4] = {};
        if (match.hasMatch()) {
            metrics.width[row] = match.captured(1).toInt(&ok[0]);
            metrics.left[row] = match.captured(2).toInt(&ok[1]);
            metrics.advance[row] = match.captured(3).toInt(&ok[2]);
            metrics.italic[row] = match.captured(4).toInt(&ok[3]);
        }
        if (!(ok[0] && ok[1] && ok[2] && ok[3]))
            return std::nullopt; // not four numbers, or one beyond 32 bits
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
