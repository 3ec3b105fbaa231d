#pragma once
// The line formats that the master folders of both math font windows share:
// key=value lines identified by position, "letter:left:right:subscript:accent"
// adjustment lines and metric lines of four whole numbers.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace MathFonts {

// The value of a key line: the text between its first "=" and the next "="
// or the end; nullopt for a line without "=".
std::optional<QString> settingsValue(const QString& line);

// What one adjustment line puts into a glyph list: the row and, for each of
// the four cells, the whole number to show, or nothing where the field is
// blank or 0 and the cell keeps its text.
struct AdjustmentLine {
    int row = 0;
    std::array<std::optional<int>, 4> values;
};

// The adjustment lines in file order, matched to rows by rowOf (given the
// line's first field); lines blank after trimming, with fewer than five fields
// or a name rowOf does not know are skipped.
QList<AdjustmentLine>
parseAdjustmentLines(const QStringList& lines,
                     const std::function<std::optional<int>(const QString&)>& rowOf);

// Ink width, left side, advance width and italic correction of one metric
// line: four whole numbers separated by single blanks at its start (further
// fields are ignored); nullopt for anything else or a number beyond 32 bits.
std::optional<std::array<int, 4>> parseMetricLine(const QString& line);
// The metric line of four whole numbers: decimal, separated by single blanks,
// ended by a line feed.
QByteArray metricLine(const std::array<int, 4>& values);

// "" when none of the values written to a master folder's "settings" holds a
// control character, else the message that refuses the first that does, by
// its label: the file is read by position, and a line feed in one value
// would shift every later one.
QString settingsValuesRefusal(const QList<std::pair<QString, QString>>& labelledValues);

} // namespace MathFonts
