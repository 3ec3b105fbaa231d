// The metrics editor opened from the glyph list's contextual menu.
#include "mathfonts/alphabets/mathalphabetwin.h"

void MathAlphabetWin::showGlyphMetrics() {}
