#pragma once
// The scale option that a font package hands to its .fd files: a macro
// \<letters>@@scale, defined before \DeclareFontFamily and put before each
// font of a size range. The fontinst families and the math alphabets both
// write it.
#include <QString>

namespace FdScale {

// The prefix with each digit spelled out ("5bd" gives "fivebd"): the letters
// of the scale macro's name, which TeX reads as a control sequence.
QString letterForm(const QString& prefix);

// The definition of the scale macro \<letters>@@scale: empty while the
// package's \<package>@scale is undefined, else "s*[" + its value + "]".
// Two lines, each ended by a line feed.
QString scaleDefinition(const QString& package, const QString& letters);

} // namespace FdScale
