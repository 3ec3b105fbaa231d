/*
 * Translates between glyph rows and their names by treating the rows as an italic and a bold
 * series, each of capitals followed by small letters, with the two dotless rows between them.
 */
#include "mathfonts/mathtime/glyphrows.h"

using namespace Qt::StringLiterals;

namespace MathTime {

namespace {

constexpr int kDotlessI = 52;
constexpr int kDotlessJ = 53;
constexpr int kFirstBold = 54;

// The letter of a row other than the dotless ones.
QChar letter(int row)
{
    // Row 80 becomes 26 within the bold series, which gives a.
    const int inSeries = row < kFirstBold ? row : row - kFirstBold;
    return inSeries < 26 ? QChar(u'A' + inSeries) : QChar(u'a' + inSeries - 26);
}

bool isLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

QString rowLabel(int row)
{
    if (row == kDotlessI)
        return u"dotlessi"_s;
    if (row == kDotlessJ)
        return u"dotlessj"_s;
    return letter(row) + (row < kFirstBold ? u"-Italic"_s : u"-BoldRoman"_s);
}

QString adjustmentName(int row)
{
    if (row == kDotlessI || row == kDotlessJ)
        return rowLabel(row);
    return row < kFirstBold ? QString(letter(row)) : letter(row) + u"-B"_s;
}

std::optional<int> rowOfAdjustmentName(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    // Length decides before the first letter counts, or dotlessj would be taken for d, row 29.
    if (name.size() > 3)
        return name.endsWith(u'i', Qt::CaseInsensitive) ? kDotlessI : kDotlessJ;
    const QChar first = name.front();
    if (!isLetter(first))
        return std::nullopt;
    const int c = first.unicode();
    // z-B gives 122 - 17 = 105.
    if (name.size() == 3)
        return c < 97 ? c - 11 : c - 17;
    return c < 97 ? c - 65 : c - 71;
}

} // namespace MathTime
