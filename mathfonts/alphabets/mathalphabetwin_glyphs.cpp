// The letters of a math alphabet job measured and pictured.
#include "mathfonts/alphabets/mathalphabetwin.h"

bool MathAlphabetWin::MakeMetrics()
{
    return false;
}

bool MathAlphabetWin::Makeglyphs()
{
    return false;
}
