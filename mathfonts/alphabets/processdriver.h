#pragma once
// "Process" in the math alphabet window: the checks of the base font before
// the chain of builds, measurement and pictures.
#include "mathfonts/processchain.h"

#include <QString>

namespace Alphabets {

using MathFonts::ProcessSteps;

// Checks the base-font field (baseField, as typed) and the base TFM found by
// "OK" (tfmPath), then runs the chain of builds, measurement and pictures
// (MathFonts::runProcessChain) on what the job lacks (a measuring build
// leaves the adjustments and the spacing out).
void pressProcess(const QString& baseField, const QString& tfmPath, bool& needMetrics,
                  bool& needGlyphs, const ProcessSteps& steps);

} // namespace Alphabets
