// The build of a math alphabet job.
#include "mathfonts/alphabets/mathalphabetwin.h"

#include "mathfonts/alphabets/processdriver.h"

#include <QLineEdit>

void MathAlphabetWin::PushButton1_Action()
{
    Alphabets::JobNeeds needs{needMetrics, needglyphs};
    // The build reads needMetrics to know whether it is a measuring build.
    const auto build = [this, &needs] {
        needMetrics = needs.metrics;
        needglyphs = needs.glyphs;
        return process();
    };
    Alphabets::pressProcess(TextField1->text(), ttfm, needs,
                            {build, [this] { return MakeMetrics(); },
                             [this] { return Makeglyphs(); }});
    needMetrics = needs.metrics;
    needglyphs = needs.glyphs;
}

bool MathAlphabetWin::process()
{
    return false;
}
