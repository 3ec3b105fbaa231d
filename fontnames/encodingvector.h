#pragma once
// The encoding vector of a PostScript encoding file (.enc), as a font map's
// line names it to re-encode a font: "/Name [ /glyph /glyph ... ] def".
#include <QByteArray>
#include <QStringList>

#include <optional>

namespace Module1 {

// The glyph names of the vector in slot order; nullopt when the text holds no
// bracketed vector. Comments ("%" to the end of the line) are skipped.
std::optional<QStringList> encodingVector(const QByteArray& encText);

} // namespace Module1
