#pragma once
// What glyph-height tracing reads from the property-list text of a virtual
// font: the fonts it maps to, and which glyph of which of them sets a
// character.
#include <QList>
#include <QString>
#include <optional>

namespace Module1 {

// One MAPFONT block: its font number, FONTNAME and FONTAT (1.0 when absent).
struct MappedFont {
    int number = 0;
    QString name;
    double at = 1.0;
};

// The MAPFONT blocks in file order. A block without a decimal number
// ("MAPFONT D n") takes its position, counted from 0.
QList<MappedFont> vplMappedFonts(const QString& vplText);
// The entry of the character, from "(CHARACTER C " + character to the next
// "(CHARACTER " or the end of the text; nullopt when the text has none. The
// character is compared exactly: the entry of x is never that of X.
std::optional<QString> vplCharacterEntry(const QString& vplText, QChar character);
// The glyph a character entry's MAP sets first: the character of its first
// SETCHAR (given as C, O, D or H) and the font selected before it, the last
// "(SELECTFONT D n)" that comes first, 0 without one.
struct SetGlyph {
    int font = 0;
    QChar character;
};
// nullopt when the entry sets no character.
std::optional<SetGlyph> vplFirstSetChar(const QString& entry);

} // namespace Module1
