#pragma once
// Glyph heights read from the character metrics of AFM text: the top of a
// glyph's bounding box, in AFM units (thousandths of the em).
#include <QList>
#include <QString>
#include <optional>

namespace Module1 {

// One "C code ; WX w ; N name ; B left bottom right top ;" line.
struct AfmCharMetric {
    int code = -1;
    QString name;
    std::optional<int> top; // absent when the line has no bounding box
};

// The character metric lines of AFM text, in file order.
QList<AfmCharMetric> afmCharMetrics(const QString& afmText);

// Sets capHeight to the box top of the glyph named B and xHeight to that of
// the glyph named x; a height whose glyph is missing keeps its value.
void afmHeights(const QString& afmText, int& xHeight, int& capHeight);

// The box top of the one glyph with that character code; -1 when no glyph
// or more than one has it, or its line has no bounding box. The glyph
// ".notdef" counts as none: a font shows it for a character it lacks.
int afmBoxTopOfCode(const QString& afmText, int code);

// The box top of the one glyph with that name; -1 when no glyph or more than
// one has it, or its line has no bounding box, and for ".notdef".
int afmBoxTopOfGlyph(const QString& afmText, const QString& glyphName);

// The leading decimal number of a text, its fraction dropped and held within
// the range of int; 0 for none.
int leadingInteger(const QString& text);
// The leading decimal number of a text, fraction kept; nullopt for none.
std::optional<double> leadingNumber(const QString& text);

} // namespace Module1
