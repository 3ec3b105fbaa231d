#pragma once
// One MathTime build: from the window's text fonts, glyph adjustments and
// options, the master folder's "settings" and "adjustments", then in a new
// work folder in the Documents folder the property lists, the adjustment
// metric files, the fontinst driver, the two virtual fonts (tex, vptovf) and
// the package file rewritten from mtpro2.sty.
#include "mathfonts/buildfiles.h"
#include "mathfonts/mathtime/adjustmentsfile.h"

#include <QString>
#include <QStringList>

namespace MathTime {

struct BuildJob {
    QString masterFolder;
    QStringList tfmNames; // italic, roman, bold roman, as the list holds them
    AdjustmentTable table;
    QString leftText, rightText; // additional spacing fields
    QString scaleText;
    QString berryText;
    bool keepV = false, keepW = false, keepNumerals = false;
    QString packageSource;  // the installed mtpro2.sty
    bool measuring = false; // build without the adjustment files
};

// finished: the fonts and the package file are made.
using BuildOutcome = MathFonts::BuildOutcome;

// A build that the user stopped ends at once, without a message.
BuildOutcome runBuild(const BuildJob& job);

} // namespace MathTime
