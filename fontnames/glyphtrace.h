#pragma once
// How high a character of a TeX font reaches, from the font's TFM name: the
// trace follows the virtual fonts down to the outline font that pdfTeX uses,
// measures the top of the glyph's bounding box there and scales it by the
// FONTAT factors met on the way. Heights are in AFM units of the outline
// font; -1 means the trace failed.
#include <QString>
#include <QStringList>

namespace Module1 {

// Virtual fonts followed at most; a deeper chain fails.
inline constexpr int kMaxVirtualFontLevels = 32;

// The scaled, rounded height of character in the font, or -1. Backslashes
// are removed from the name first. The trace works in a private temporary
// folder, removed afterwards.
int traceht(const QString& character, const QString& fontName);
// One step of the trace in folder: a virtual font leads to the font that sets
// the character (factor is multiplied by its FONTAT), a real font to the
// outline font of its pdftex.map line, in the encoding the line gives it.
// The unscaled height, or -1. A virtual
// font met again on the way fails the trace.
int tracetfm(const QString& fontName, const QString& character, double& factor,
             const QString& folder, const QStringList& path = {});
// The box top of the character's glyph in the outline font file named by a
// map line, measured in folder; -1 when it cannot be measured. When the line
// re-encodes the font with encodingFile, the glyph is the one that file puts
// in the character's slot; otherwise the one of the font's own encoding.
int getdimen(const QString& fontFile, const QString& character, const QString& folder,
             const QString& encodingFile = {});

} // namespace Module1
