#pragma once
// The master folder's "metrics" of a math alphabet job: 52 lines in row order
// of ink width, left side, advance width and italic correction of the base
// font's letters, separated by single blanks.
#include "mathfonts/alphabets/alphabetletters.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <optional>

namespace Alphabets {

struct Metrics {
    using Column = std::array<int, kRows>;
    Column gw{};       // ink width
    Column leftside{}; // left side
    Column subpos{};   // advance width, where a subscript attaches
    Column ic{};       // italic correction
};

// Reads the first 52 lines; nullopt when there are fewer, or one of them does
// not begin with four whole numbers (the file does not hold all metrics).
std::optional<Metrics> parseMetrics(const QStringList& lines);
// The 52 lines of the file, each ended by a line feed.
QByteArray formatMetrics(const Metrics& metrics);

} // namespace Alphabets
