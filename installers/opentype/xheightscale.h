#pragma once
// The scale factor that matches a family's x-height to that of Computer
// Modern Roman (431 thousandths of an em) or Times Roman (450): read from the
// OS/2 and head tables of the family's first plain font.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Otfinst {

inline constexpr int kCmrXHeight = 431;
inline constexpr int kTimesXHeight = 450;

// The factor as text, or why there is none.
struct ScaleFactor {
    QString text;  // "#.###": ".958", "1.", "1.044"; empty on failure
    QString error; // why no factor could be computed
};

// "#.###": no integer digits when the integer part is 0, always the point,
// up to three decimals, rounded, no trailing zeros; a positive factor below
// .0005 with three significant digits (".000123").
QString formatFactor(double factor);

// The subfamily of "otfinfo --info": the text after the last "subfamily:"
// (any case) up to the line feed after it, trimmed; "" without a line feed.
QString subfamilyOf(const QString& info);
// A subfamily without "bold", "ital", "black", "light" or "extra".
bool isPlainSubfamily(const QString& subfamily);

// reference divided by the x-height in thousandths of an em: sxHeight of an
// OS/2 table of version 2 or later, scaled by the unitsPerEm of head.
ScaleFactor scaleFromTables(const QByteArray& os2, const QByteArray& head, int reference);

// The factor for the fonts of folder (selector 2: Times Roman, else CMR),
// from the first plain font of names.
ScaleFactor computeScale(const QString& folder, const QStringList& names, int selector);

} // namespace Otfinst
