#pragma once
// Turning a font file into AFM text inside a work folder: Type 1 fonts
// through t1rawafm, TrueType fonts through ttf2afm, each writing "tmp.afm".
#include <QString>
#include <QStringList>

namespace Module1 {

// The TeX Live program that writes AFM text for a font file, chosen by the
// end of its name or extension (".pfb", ".pfa", ".ttf", case ignored); ""
// for any other file.
QString afmTool(const QString& nameOrExtension);
// Its arguments for the copy named fileName in the working folder. The
// name goes as "./name", so that no name reads as an option.
QStringList afmToolArguments(const QString& fileName);

// Runs afmTool for extension, when it names one, on the font file fileName
// in folder. The name of the AFM text to read in folder: "tmp.afm", or
// fileName itself for a file of another extension; "" when the tool wrote
// nothing. A failed run is shown.
QString convertCopy(const QString& fileName, const QString& extension, const QString& folder);

// Copies the font file at path into folder and, when afmTool names a tool
// for extension, runs it there. The path of the AFM text to read: "tmp.afm",
// or the copy itself for a file of another extension; "" when the copy
// failed or the tool wrote nothing. Failed commands are shown.
QString makeAfmText(const QString& path, const QString& extension, const QString& folder);

} // namespace Module1
