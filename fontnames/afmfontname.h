#pragma once
// The PostScript name under which an installer puts a font into its map: the
// FontName of the font's AFM file, judged as the installer's tool reads it.
// afm2tfm keeps only the first word of a name with blanks and cuts one at its
// first byte outside ASCII, fontinst writes each word as a field of the map
// line, both take the last FontName line they read, and both make up a name
// (or none) for an AFM without one: what they wrote cannot show what the
// font is called.
#include "fontnames/fontheaders.h"

#include <QString>

namespace Module1 {

// Why the FontName of afmFile, read as reader reads it
// (Module1::afmFontNames), cannot name its font in a font map: the AFM
// declares none, its FontName lines name different fonts, the name is no
// PostScript name (a blank, a character outside printable ASCII, a
// delimiter: Platform::isPostScriptName), or it differs from the /FontName of
// the Type 1 font fontFile, when one is given and declares one. The message
// names the file at fault and shows a name as the file holds it (UTF-8, else
// Latin-1); "" when the name can be used.
QString afmFontNameRefusal(const QString& afmFile, AfmReader reader, const QString& fontFile = {});

} // namespace Module1
