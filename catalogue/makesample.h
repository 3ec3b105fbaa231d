#pragma once
// The sample sheet of an installed font family, typeset and opened.
#include <QString>

namespace SampleRequest {
struct Request;
}

namespace Module1 {

// Finds the family's .fd files (the encoding prefix, berry, any variant
// suffix) in the TeX trees, writes "test.tex" into a new work folder in the
// Documents folder, typesets it and opens the PDF. Without .fd files the user
// is told so and nothing is made. package, mapfile and enc as SampleSheet
// takes them.
void makesample(const QString& berry, const QString& package, const QString& mapfile, int enc);

// The package tracer's request, as makesample takes it.
void makesampleFor(const SampleRequest::Request& request);

} // namespace Module1
