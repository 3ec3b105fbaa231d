#pragma once
// What the fontinst runs of both math font builds share: the names a driver
// may read, its first lines, the adjustment metric file and the coding-scheme
// patch of the property lists it reads.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace MathFonts {

// Whether a TFM name may go into a fontinst driver: letters, digits and
// ". _ + -", no leading "-" (TeX reads the driver; no specials).
bool isDriverFontName(const QString& name);

// The first lines of a fontinst driver made by this program, up to and with
// "\installfonts".
QString driverHead();

// Replaces the first "(CODINGSCHEME " + scheme + "...)" property, found
// without regard to case (scheme given in upper case), by
// "(CODINGSCHEME TEX TEXT)"; other text is left as it is.
QByteArray patchCodingScheme(const QByteArray& pl, const QByteArray& scheme);

// The series of an adjustment metric file, which chooses its skew character.
enum class Series { Italic, Bold };

// An adjustment metric file: the header, the \skewkern definition for the
// series' skew character, the shift lines, a blank line, the skew lines and
// "\endmetrics" without a line end.
QByteArray adjustmentMetricFile(const QByteArray& header, Series series,
                                const QStringList& shiftLines, const QStringList& skewLines);

} // namespace MathFonts
