/*
 * Converts between the text of the adjustments file and glyph rows, leaving the parsing to the
 * shared MathFonts code and matching rows by name.
 */
#include "mathfonts/mathtime/adjustmentsfile.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace MathTime {

QList<AdjustmentLine> parseAdjustments(const QStringList& lines)
{
    return MathFonts::parseAdjustmentLines(lines, rowOfAdjustmentName);
}

QByteArray formatAdjustments(const AdjustmentTable& table)
{
    // The anchored pattern must match the whole trimmed cell: "-12" is kept, while "12pt" and "+5"
    // are written as empty fields.
    static const QRegularExpression wholeNumber(QRegularExpression::anchoredPattern(u"-?\\d+"_s));
    QString text;
    for (int row = 0; row < kGlyphRows; ++row) {
        text += adjustmentName(row);
        for (const QString& cell : table[row]) {
            const QString value = cell.trimmed();
            text += u':' + (wholeNumber.match(value).hasMatch() ? value : QString());
        }
        text += u'\n';
    }
    return text.toUtf8();
}

} // namespace MathTime
