#pragma once
// The rule for the name of a math alphabet's package: it becomes a file name
// and is written into TeX sources, so only "=", "-", "_", digits and ASCII
// letters may appear in it.
#include <QString>

namespace Alphabets {

// The message that refuses the trimmed name, or "" when it passes: "Bailing
// out---empty sty name", or the first character that is not allowed named
// ("<space>" for a blank).
QString styNameProblem(const QString& name);

} // namespace Alphabets
