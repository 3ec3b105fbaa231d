#include "mathfonts/processchain.h"

#include "platform/ui.h"

using namespace Qt::StringLiterals;

namespace MathFonts {

void runProcessChain(bool& needMetrics, bool& needGlyphs, const ProcessSteps& steps)
{
    if (needMetrics || needGlyphs) {
        // The first build holds the plain letters to measure and render;
        // measuring and rendering work in its folder.
        if (!steps.build(true))
            return;
        if (needMetrics) {
            if (!steps.makeMetrics()) {
                Ui::message(u"Error running makeMetrics"_s);
                return;
            }
            needMetrics = false;
        }
        // The pictures' step says itself why it failed.
        if (needGlyphs) {
            if (!steps.makeGlyphs())
                return;
            needGlyphs = false;
        }
    }
    steps.build(false);
}

} // namespace MathFonts
