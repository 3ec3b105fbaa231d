#pragma once
// Lookups in the font database "Kernwicks.db" (Module1::db) and in the list of
// names that are no Berry names ("Exceptions.txt"). Each answers the first
// value found, or "" when the database has none; nothing is cached. Every
// value is bound, never written into the SQL text.
#include <QString>

namespace Module1 {

// The supplier's short name for a Berry supplier letter. "5" asks no database:
// "fontsite" when the preference "useFontsite" is 1, else "softmake".
QString getSupplier(const QString& code);
// The supplier an installer proposes for the font folder: getSupplier's, but
// "" for the database's "-" (the supplier of Berry letter "z", fonts of no
// supplier), which names no usable folder; the user then types one.
QString proposedSupplier(const QString& code);
// The typeface name of a two-character typeface code, or the PostScript name
// of a font whose Berry name begins with a three-character prefix; "" for a
// code of another length (blanks at the ends not counted).
QString getfamily(const QString& code);
// The name of a Berry variant code.
QString getVariant(const QString& code);
// The Berry name of a font, by its file name without extension (one of the
// row's file names, "_" read as "~"), else by its PostScript name.
QString findfontfilename(const QString& name);
// Whether "Exceptions.txt" in the application folder lists the name (a whole
// line, case ignored); read anew at every call.
bool isexceptional(const QString& name);

// value with "\", "%" and "_" escaped for a LIKE pattern with ESCAPE '\'.
QString likeEscaped(const QString& value);

} // namespace Module1
