#pragma once
// The four metrics of the 106 glyph rows, in thousandths of an em: the text
// glyphs' in the master folder's "metrics", the MathTime glyphs' in
// "mt2vitals.txt" beside the program. Both files hold one line per row: ink
// width, left side bearing, advance width and italic correction, separated by
// single blanks.
#include "mathfonts/mathtime/glyphrows.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <optional>

namespace MathTime {

struct GlyphMetrics {
    using Column = std::array<int, kGlyphRows>;
    Column width{};   // ink width (gw, mt2gw)
    Column left{};    // left side bearing (leftside, mt2leftside)
    Column advance{}; // advance width, where a subscript attaches (subpos, mt2sub)
    Column italic{};  // italic correction (ic, mt2ic)
};

// Reads the first 106 lines; nullopt unless each begins with four whole
// numbers separated by single blanks (further fields are ignored).
std::optional<GlyphMetrics> parseGlyphMetrics(const QStringList& lines);

// The 106 lines, each ending with a line feed.
QByteArray formatGlyphMetrics(const GlyphMetrics& metrics);

} // namespace MathTime
