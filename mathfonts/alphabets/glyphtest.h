#pragma once
// "Test": a document that shows the new alphabet, typeset in the work folder
// of the last build and opened in the viewer.
#include "platform/workfolder.h"

#include <QByteArray>
#include <QString>

namespace Alphabets {

// "glyphtest.tex": the package name and the alphabet's command handed to the
// test sheet mt2testfileMA.tex, which it inputs.
QByteArray glyphTestDocument(const QString& styName, int kind);

// Writes "glyphtest.tex" into workFolder, then runs latex, dvips with the pdf
// configuration and ps2pdf there, each awaited, and opens "glyphtest.pdf". The
// first step that fails is shown and ends the test; true when the PDF was
// made and handed to the viewer. A work folder that is gone is reported; one
// that is no longer the folder the build made has nothing written, run or
// opened in it.
bool runGlyphTest(const Platform::WorkFolder& workFolder, const QString& styName, int kind);

} // namespace Alphabets
