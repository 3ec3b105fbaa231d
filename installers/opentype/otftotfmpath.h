#pragma once
// The otftotfm that the otfinst scripts run: the path in the preferences, or
// TeX's own when none is set, checked before it is saved and before
// "Prepare" writes it into the scripts.
#include <QString>

namespace Otfinst {

// The program the scripts will run for the path set in the preferences.
QString otftotfmProgram(const QString& preference);
// Why program cannot be run as otftotfm ("" when it can): it is missing,
// not a file, or not executable.
QString otftotfmProblem(const QString& program);

} // namespace Otfinst
