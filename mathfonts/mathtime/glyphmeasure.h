#pragma once
// Measuring a MathTime build's glyphs: the sizes of the rendered measuring
// pictures (read from each PNG's header) and the advance widths and italic
// corrections of the built virtual fonts' property lists.
#include "mathfonts/mathtime/glyphmetrics.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace MathTime {

inline constexpr int kMeasuringPages = 2 * kGlyphRows;

// Width and height from a PNG file's IHDR chunk; nullopt, with the reason in
// error, for a file that is not a PNG or is cut short.
std::optional<QSize> pngSize(const QByteArray& png, QString* error);

// "lst.txt" of a folder of measuring pictures: one line per "glt" + N +
// ".png", names in the shell's order, "NAME: PNG image data, W x H". A file
// that is no PNG fails, with the reason in error.
std::optional<QByteArray> pictureListing(const QString& folder, QString* error);

// The page widths of the listing's lines, index page - 1; 0 for pages not
// listed. Lines name "glt" + page + ".png"; pages outside 1 to 212 are ignored.
std::array<int, kMeasuringPages> pageWidths(const QStringList& listingLines);

// Advance width and italic correction (thousandths) from the property list
// of the italic (codes 65-90, 97-124) or the bold font (65-90, 97-122) into
// metrics; rows whose code is missing keep their values. False when the
// block of code 65 is missing or repeated.
bool readVplMetrics(const QString& vpl, bool bold, GlyphMetrics& metrics);

// Ink width (page 2r times 1.004, rounded) and left side (page 2r + 1 less
// 300 less page 2r) of each row from the page widths.
void setPictureMetrics(const std::array<int, kMeasuringPages>& widths, GlyphMetrics& metrics);

} // namespace MathTime
