#pragma once
// Measuring the letters of a math alphabet job: latex and dvipng make
// "glt.tex" of the job's last build into 104 pictures at 7200 dpi (100 pixels
// to the big point), kept with their listing "lst.txt" in the master folder's
// "tmp"; their widths give each letter's ink width and left side. The built
// font's property list gives the advance widths and italic corrections. The
// four numbers of every letter go into the master folder's "metrics".
#include "mathfonts/alphabets/alphabetletters.h"
#include "mathfonts/alphabets/alphabetmetrics.h"
#include "mathfonts/alphabets/letterjob.h"

#include <QList>
#include <QString>
#include <array>

namespace Alphabets {

inline constexpr int kMeasuringDpi = 7200;
inline constexpr int kMeasuringPages = 2 * kRows;
// The measuring rule's left edge stands 6 bp left of each letter's origin.
inline constexpr int kRuleDistance = 600;

// Advance width and italic correction (thousandths) of each letter that the
// property list holds, from its block "(CHARACTER D 65 " on up to code 122;
// other letters keep their values, a letter without CHARWD keeps its advance.
// False, with metrics unchanged, when that block is missing or repeated.
bool readLetterAdvances(const QString& vpl, Metrics& metrics);

// Ink width (page 2r + 1, times 1.004, rounded) and left side (page 2r + 2
// less 600 less page 2r + 1, unscaled) of every row from the page widths
// (index page - 1). Returns the rows whose ink reaches 6 bp or more left of
// their origin, which the measurement cannot place.
QList<int> setLetterPictures(const std::array<int, kMeasuringPages>& widths, Metrics& metrics);

// The warning for a letter that reaches too far left.
QString protrusionMessage(int row);

// The whole measurement of the job's last build into metrics and the master
// folder's "metrics". False after a failure was shown; metrics and the file
// are then unchanged.
bool measureLetters(const LetterJob& job, Metrics& metrics);

} // namespace Alphabets
