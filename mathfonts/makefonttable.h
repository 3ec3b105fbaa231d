#pragma once
// The font tables of the two math fonts of a generated math package.
#include "platform/workfolder.h"

#include <QString>

namespace Module1 {

// The text of "testtable.tex": prefix + "mit" and prefix + "mbt", each on a
// page of its own, with the package prefix loaded with the option lite.
QString fontTableText(const QString& prefix);

// Writes "testtable.tex" into folder (replacing it), typesets it there and
// opens the PDF, each only while folder is still the folder its job made. A
// folder that does not exist is reported and nothing runs.
void makefonttable(const Platform::WorkFolder& folder, const QString& prefix);

} // namespace Module1
