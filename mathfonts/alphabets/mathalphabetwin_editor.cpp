// The glyph adjustment editor opened from the glyph list.
#include "mathfonts/alphabets/mathalphabetwin.h"

void MathAlphabetWin::Listbox1_DoubleClick() {}

void MathAlphabetWin::glyphwin() {}
