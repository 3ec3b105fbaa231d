#pragma once
// "Process": the build of a math alphabet job and, while the job lacks the
// metrics of its letters or their pictures, a first build from the base
// font's plain letters, the measurement and the pictures before it.
#include <QString>

#include <functional>

namespace Alphabets {

// What the job still lacks; a build made while metrics is true leaves the
// adjustments and spacing out (a measuring run).
struct JobNeeds {
    bool metrics = true;
    bool glyphs = true;
};

// The steps the driver chains; each returns true when it succeeded.
struct ProcessSteps {
    std::function<bool()> build;
    std::function<bool()> makeMetrics;
    std::function<bool()> makeGlyphs;
};

// Checks the base-font field (baseField, as typed) and the base TFM found by
// "OK" (tfmPath), then builds; while needs has a gap, a measuring build, the
// missing metrics and pictures come first, each clearing its need when made.
// A failed step is reported (the build reports its own) and ends the run.
void pressProcess(const QString& baseField, const QString& tfmPath, JobNeeds& needs,
                  const ProcessSteps& steps);

} // namespace Alphabets
