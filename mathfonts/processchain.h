#pragma once
// "Process" in both math font windows: the build of the job and, while the
// job lacks the metrics of its letters or their pictures, a first build from
// the plain letters, the measurement and the pictures before it.
#include <QString>

#include <functional>

namespace MathFonts {

// The steps the chain runs; each returns true when it succeeded. A measuring
// build is made from the plain letters: it leaves the adjustments out.
struct ProcessSteps {
    std::function<bool(bool measuring)> build;
    std::function<bool()> makeMetrics;
    std::function<bool()> makeGlyphs;
    // What a failure of the pictures' step is told with (see runGlyphStep).
    QString glyphsFailure = QStringLiteral("Error running makeGlyphs");
};

// Builds; while the job lacks metrics or pictures, a measuring build, the
// missing metrics and pictures come first, each clearing its flag when made.
// A failed step ends the run and is reported once: the build reports its own
// failures, the chain a failed measurement after the step's report, and
// runGlyphStep the pictures'. A step in which the user stopped a run ends
// the run quietly: the stop is the user's own, no failure to tell.
void runProcessChain(bool& needMetrics, bool& needGlyphs, const ProcessSteps& steps);

// Runs the step that makes the pictures, holding back the messages it shows.
// When it fails, they come in one box after failureText; when it succeeded,
// or the user stopped it, they come as they were, without failureText.
// True when the pictures were made.
bool runGlyphStep(const QString& failureText, const std::function<bool()>& makeGlyphs);

// What a math window's status line adds to a step that did not finish:
// "---Stopped" when the user stopped it, "---FAILED" otherwise.
QString unfinishedStepMark();

} // namespace MathFonts
