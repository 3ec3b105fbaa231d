#pragma once
// Reading the log of the math pass: whether the traced command is known, the
// math group the formula used, the LaTeX font that group stands for, its
// metric file and the font files of the glyphs. Comparisons ignore case.
#include "tracer/traceanalysis.h"

namespace MathObjectTrace {

// Appends the rows of the math object to the trace. name is the object's name
// ("\mathcal"; "Custom" for a custom object, then shown as customText).
void analyse(PassState& pass, TraceState& trace, const QString& name, bool custom,
             const QString& customText);

} // namespace MathObjectTrace
