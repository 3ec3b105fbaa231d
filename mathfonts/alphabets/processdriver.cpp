#include "mathfonts/alphabets/processdriver.h"

#include "mathfonts/alphabets/basefont.h"
#include "platform/ui.h"

using namespace Qt::StringLiterals;

namespace Alphabets {

void pressProcess(const QString& baseField, const QString& tfmPath, JobNeeds& needs,
                  const ProcessSteps& steps)
{
    if (withoutTfmEnding(baseField.trimmed()).isEmpty()) {
        Ui::message(u"No tfm name supplied---bailing out."_s);
        return;
    }
    if (tfmPath.isEmpty()) {
        Ui::message(u"Either invalid tfm, or you did not press OK."_s);
        return;
    }
    if (needs.metrics || needs.glyphs) {
        // The first build holds the plain letters to measure and render.
        const bool measure = needs.metrics;
        needs.metrics = true;
        const bool built = steps.build();
        needs.metrics = measure;
        // Measuring and rendering work in the folder of that build.
        if (!built)
            return;
        if (needs.metrics) {
            if (!steps.makeMetrics()) {
                Ui::message(u"Error running makeMetrics"_s);
                return;
            }
            needs.metrics = false;
        }
        if (needs.glyphs) {
            if (!steps.makeGlyphs()) {
                Ui::message(u"Error running makeGlyphs"_s);
                return;
            }
            needs.glyphs = false;
        }
    }
    steps.build();
}

} // namespace Alphabets
