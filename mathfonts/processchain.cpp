#include "mathfonts/processchain.h"

#include "platform/ui.h"

using namespace Qt::StringLiterals;

namespace MathFonts {

void runProcessChain(bool& needMetrics, bool& needGlyphs, const ProcessSteps& steps)
{
    if (needMetrics || needGlyphs) {
        // The first build holds the plain letters to measure and render.
        const bool measure = needMetrics;
        needMetrics = true;
        const bool built = steps.build();
        needMetrics = measure;
        // Measuring and rendering work in the folder of that build.
        if (!built)
            return;
        if (needMetrics) {
            if (!steps.makeMetrics()) {
                Ui::message(u"Error running makeMetrics"_s);
                return;
            }
            needMetrics = false;
        }
        if (needGlyphs) {
            if (!steps.makeGlyphs()) {
                Ui::message(u"Error running makeGlyphs"_s);
                return;
            }
            needGlyphs = false;
        }
    }
    steps.build();
}

} // namespace MathFonts
