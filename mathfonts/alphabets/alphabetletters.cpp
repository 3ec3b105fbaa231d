/*
 * Converts between letters and row numbers by character arithmetic, in both directions.
 */
#include "mathfonts/alphabets/alphabetletters.h"

namespace Alphabets {

QChar rowLetter(int row)
{
    return row < 26 ? QChar(u'A' + row) : QChar(u'a' + row - 26);
}

std::optional<int> rowOfLetter(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    // Only the first character counts: "b.alt" gives 1 + 26 = 27.
    const QChar first = name.front();
    if (first >= u'A' && first <= u'Z')
        return first.unicode() - u'A';
    if (first >= u'a' && first <= u'z')
        return first.unicode() - u'a' + 26;
    return std::nullopt;
}

} // namespace Alphabets
