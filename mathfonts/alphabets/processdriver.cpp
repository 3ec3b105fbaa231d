/*
 * Guards the build chain with two checks, each ending the press with its own message. The typed
 * field is tested first, so an empty field is reported as such even if tfmPath still holds an
 * earlier font.
 */
#include "mathfonts/alphabets/processdriver.h"

#include "mathfonts/alphabets/basefont.h"
#include "platform/ui.h"

using namespace Qt::StringLiterals;

namespace Alphabets {

void pressProcess(const QString& baseField, const QString& tfmPath, bool& needMetrics,
                  bool& needGlyphs, const ProcessSteps& steps)
{
    if (withoutTfmEnding(baseField.trimmed()).isEmpty()) {
        Ui::message(u"No tfm name supplied---bailing out."_s);
        return;
    }
    if (tfmPath.isEmpty()) {
        Ui::message(u"Either invalid tfm, or you did not press OK."_s);
        return;
    }
    MathFonts::runProcessChain(needMetrics, needGlyphs, steps);
}

} // namespace Alphabets
