#pragma once
// The master folder's "subs": the glyph rows that take their glyph from
// another TFM. The first line names the substitute TFMs, separated by blanks
// (a name's position is its TFM index); then one line per TFM: its index and
// the rows it serves. No substitutes: a single line feed.
#include "mathfonts/mathtime/glyphrows.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace MathTime {

// The substitutes of a job, each list by TFM index.
struct Substitutions {
    QStringList tfmlst;         // the substitute TFM names
    std::map<int, int> subdict; // glyph row to TFM index
    QList<int> tfmtype;         // 1: the first row on its line is bold roman; else 0
    QStringList unsetlst;       // the \unsetglyph commands of its line's rows
    QList<int> xhlst;           // its x-height; negative when it cannot be traced
    QStringList enclst;         // its encoding clause
};

// What the user is told about a substitute name that
// MathFonts::isDriverFontName refuses.
QString refusedSubstituteMessage(const QString& name);

// The lists of a "subs" text, without x-heights and encodings. Lines whose
// index names no TFM of the first line, and rows outside 0 to 105, are
// skipped; a row on two lines keeps the later line's TFM.
Substitutions parseSubstitutions(const QByteArray& text);

// The substitutions of masterFolder's "subs" with each substitute's traced
// x-height and encoding clause; none without the file or a master folder.
Substitutions readSubstitutions(const QString& masterFolder);

// The "subs" text for the substitute column of the 106 rows (an empty cell:
// no substitute). Names compare without regard to case and keep the spelling
// of their first row. nullopt, with the offending name in refused, when a
// name is no driver font name (a blank inside one included).
std::optional<QByteArray> formatSubstitutions(const QStringList& cells, QString* refused);

} // namespace MathTime
