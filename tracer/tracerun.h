#pragma once
// One trace: writes the test document of every pass into the tracer's folder,
// typesets it with pdflatex there and analyses the log it leaves.
#include "platform/process.h"
#include "platform/workfolder.h"
#include "tracer/traceanalysis.h"
#include "tracer/tracedocument.h"

#include <optional>

namespace TraceRun {

// Runs the passes 0 to TraceDocument::lastPass(options) in folder and returns
// what they found. Its files are written and read through the gateway, never
// through a link at their names, and pdflatex runs there only while folder is
// still the one of the handle. A missing log is reported to the user and its
// pass adds no rows; a document that cannot be written, a log that may not be
// read (a link or no plain file at its name), or a folder that is no longer
// the one checked, ends the trace after telling the user why.
TraceState run(const Platform::WorkFolder& folder, const TraceOptions& options);

// Typesets the document of pass, written in folder, with pdflatex there,
// once the log that an earlier trace left is removed (a run that writes no
// log must never show an old one). pdflatex runs only while folder is still
// the one of the handle; otherwise the user is told why and nothing runs
// (nullopt).
std::optional<Platform::ProcessResult> typeset(const Platform::WorkFolder& folder, int pass);

} // namespace TraceRun
