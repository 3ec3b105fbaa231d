#pragma once
// "Process" in both math font windows: the build of the job and, while the
// job lacks the metrics of its letters or their pictures, a first build from
// the plain letters, the measurement and the pictures before it.
#include <functional>

namespace MathFonts {

// The steps the chain runs; each returns true when it succeeded. A measuring
// build is made from the plain letters: it leaves the adjustments out.
struct ProcessSteps {
    std::function<bool(bool measuring)> build;
    std::function<bool()> makeMetrics;
    std::function<bool()> makeGlyphs;
};

// Builds; while the job lacks metrics or pictures, a measuring build, the
// missing metrics and pictures come first, each clearing its flag when made.
// A failed step ends the run and is reported once: the build and the
// pictures' step report their own failures, the chain a failed measurement.
void runProcessChain(bool& needMetrics, bool& needGlyphs, const ProcessSteps& steps);

} // namespace MathFonts
