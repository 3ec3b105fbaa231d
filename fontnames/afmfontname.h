#pragma once
// The PostScript name under which an installer puts a font into its map: the
// FontName of the font's AFM file, judged as the file holds it. afm2tfm keeps
// only the first word of a name with blanks and cuts one at its first byte
// outside ASCII, fontinst writes each word as a field of the map line, and
// both make up a name for an AFM without one: what they wrote cannot show
// what the font is called.
#include <QString>

namespace Module1 {

// Why the FontName of afmFile cannot name its font in a font map: the AFM
// declares none among its first lines (Module1::readAFMhead), the name is no
// PostScript name (a blank, a character outside printable ASCII, a
// delimiter: Platform::isPostScriptName), or it differs from the /FontName of
// the Type 1 font fontFile, when one is given and declares one. The message
// names the file at fault; "" when the name can be used.
QString afmFontNameRefusal(const QString& afmFile, const QString& fontFile = {});

} // namespace Module1
