#pragma once
// One trace: writes the test document of every pass into the tracer's folder,
// typesets it with pdflatex there and analyses the log it leaves.
#include "tracer/traceanalysis.h"
#include "tracer/tracedocument.h"

#include <QString>

namespace TraceRun {

// Runs the passes 0 to TraceDocument::lastPass(options) in folder (which
// exists) and returns what they found. A missing log is reported to the user
// and its pass adds no rows; a document that cannot be written ends the trace.
TraceState run(const QString& folder, const TraceOptions& options);

} // namespace TraceRun
