#pragma once
// The math alphabet row: the index 0 to 51 of the letters of a math alphabet,
// "A" to "Z" in rows 0 to 25 and "a" to "z" in rows 26 to 51, the same in the
// glyph list, the adjustment and metric arrays and the master folder's files.
#include <QChar>
#include <QString>
#include <optional>

namespace Alphabets {

inline constexpr int kRows = 52;

// The letter of a row.
QChar rowLetter(int row);
// The row of the letter that begins name; none when it begins with no ASCII
// letter.
std::optional<int> rowOfLetter(const QString& name);

} // namespace Alphabets
