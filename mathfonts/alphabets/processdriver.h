#pragma once
// "Process" in the math alphabet window: the checks of the base font before
// the chain of builds, measurement and pictures.
#include "mathfonts/processchain.h"

#include <QString>

namespace Alphabets {

// What the job still lacks; a build made while metrics is true leaves the
// adjustments and spacing out (a measuring run).
struct JobNeeds {
    bool metrics = true;
    bool glyphs = true;
};

using MathFonts::ProcessSteps;

// Checks the base-font field (baseField, as typed) and the base TFM found by
// "OK" (tfmPath), then runs the chain of builds, measurement and pictures
// (MathFonts::runProcessChain) on needs.
void pressProcess(const QString& baseField, const QString& tfmPath, JobNeeds& needs,
                  const ProcessSteps& steps);

} // namespace Alphabets
