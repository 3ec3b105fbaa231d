#pragma once
// One build of a math alphabet: the names checked, the spacing, the fontinst
// lines of the adjustments, and in a new work folder in the Documents folder
// the base font's property list, adjustments.mtx, the fontinst driver and
// the virtual font (tex, vptovf), followed by the package and the TDS tree.
#include "mathfonts/alphabets/alphabetadjustments.h"
#include "mathfonts/alphabets/alphabetmetrics.h"
#include "mathfonts/alphabets/stynamecheck.h"
#include "mathfonts/buildfiles.h"
#include "platform/workfolder.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace Alphabets {

// The names a build takes from the window.
struct JobNames {
    QString masterFolder;
    QString tfmPath;  // the base TFM as kpsewhich found it
    QString tfmName;  // the base TFM's name without ".tfm"
    QString fontName; // the new font, trimmed
    QString styName;  // the package, trimmed
};

// Why a build cannot start ("" when it can), before anything is written: no
// master folder, no base TFM, a package name that fails its check, a font or
// base name that cannot go into the fontinst driver, a new font named like
// its base font or like a file its driver reads, or family and vendor
// folders that cannot name TDS folders.
QString jobProblem(const JobNames& names);

inline constexpr int kMinVR = 0;
inline constexpr int kLetterspace = 1;
inline constexpr int kNoSpacing = 2;

// Applies the spacing method with amount to the adjustments: Min VR widens
// the right side of each letter whose space right of its ink (italic
// correction and right adjustment included) is under amount to exactly
// amount; Letterspace adds half the amount to the left, the rest to the
// right; None changes nothing. Sums are held within the range of int.
void applySpacing(Adjustments& adjustments, int method, int amount, const Metrics& metrics);

// The fontinst lines of the adjustments, in row order: a \shiftglyph for
// each letter with a left, right or subscript value, a \skewkern for each
// with an accent value.
struct FontinstLines {
    QStringList shift;
    QStringList skew;
};
FontinstLines fontinstLines(const Adjustments& adjustments);

// adjustments.mtx: the header, the \skewkern definition (a kern to the
// glyph "hyphen", the skew character), the shift lines, a blank line, the
// skew lines and "\endmetrics".
QByteArray adjustmentsMtx(const QByteArray& header, const FontinstLines& lines);

// The property list with its first "(CODINGSCHEME ...)" (found without regard
// to case) made "(CODINGSCHEME TEX TEXT)", so that fontinst reads the glyphs
// by their codes; unchanged without one.
QByteArray patchCodingScheme(const QByteArray& pl);

// "u" + fontName + "-drv.tex".
QString driverFileName(const QString& fontName);
// The fontinst driver that makes fontName in encoding U from tfmName, the
// support metrics and, unless measuring, adjustments.mtx.
QByteArray driverText(const QString& fontName, const QString& tfmName, bool measuring);

struct FontJob {
    JobNames names;
    Platform::WorkFolder documents; // where the work folder and newesttmp.txt go
    int kind = 0;
    Adjustments adjustments{};
    bool measuring = false; // the adjustments are left out of the driver
    QDate date;             // the package's date
};

// finished: the font, the package and the TDS tree are made.
using BuildOutcome = MathFonts::BuildOutcome;

// Steps from the work folder on; the master folder's files are the caller's.
// Each step is awaited and the first that fails ends the build. The names
// are checked first (jobProblem), also when the caller has checked them.
BuildOutcome buildAlphabet(const FontJob& job);

} // namespace Alphabets
