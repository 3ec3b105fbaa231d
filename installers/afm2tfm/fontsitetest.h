#pragma once
// The FontSite test document "test.tex": a font table of the family's upright
// medium font and, for a text family, samples in upright and italic; for a Pi
// (symbol) family, how to reach its symbols.
#include <QString>

namespace FontSite {

// A family whose properties text names "pifont" (any case) is a Pi family.
bool isPiFamily(const QString& properties);
// "[rm]" when the options of the first "\usepackage[" in the properties text
// include "rm" (any case), else "".
QString packageOption(const QString& properties);
// The name of the font-definition files the test reads: "u5" + code for a Pi
// family, "t15" + code for a text family, as the start of "*.fd".
QString fdPrefix(bool pi, const QString& berry);
// The first font-definition file of that prefix in folder, in name order
// (byte order, as ls sorts in the C locale); "" for none.
QString firstFdFile(const QString& folder, bool pi, const QString& berry);
// The text as TeX sets it: the characters TeX reads as commands escaped.
QString texEscaped(const QString& text);

struct TestDocument {
    bool pi = false;
    QString name;    // the family name shown (escaped here)
    QString berry;   // the two-character family code
    QString package; // the family's package (text kind)
    QString option;  // packageOption (text kind)
    QString tfm;     // the font whose table is shown
};
QString testDocumentText(const TestDocument& document);

} // namespace FontSite
