#pragma once
// The TeX runs of the math font builds read fontinst and LaTeX files of the
// program's own support tree (TDS/ in the application folder: setxh.mtx,
// mathalf.etx, genzmtglyphs.tex, ...). They find it after the installation's
// own trees, so that the program works before that tree was copied into
// TEXMFHOME, and a file that no tree holds is named in one plain message
// instead of the TeX log.
#include "platform/workfolder.h"

#include <QString>
#include <QStringList>

namespace MathFonts {

// The environment entry that adds the support tree below appFolder, searched
// with its subfolders, after the trees TeX searches by current (the caller's
// TEXINPUTS; "" for TeX's default).
QString supportInputs(const QString& appFolder, const QString& current);

// The file that a TeX run's output says could not be found (a TeX input, a
// LaTeX file or a fontinst metric file), as named there; "" for none.
QString missingTexFile(const QString& output);
// Whether a file so named (with or without its extension) belongs to the
// support tree.
bool isSupportFile(const QString& name);
// Where TeX finds file: in the TeX trees, else in the support tree below
// appFolder; "" when in neither.
QString findSupportFile(const QString& file, const QString& appFolder);
// What the user is told when a TeX run did not find file.
QString missingFileMessage(const QString& file, const QString& appFolder);

// Runs program with arguments in work, its TeX inputs including the support
// tree, mirrored in Module1::sh; true when it ended with 0. A failure is
// shown: a missing support file with missingFileMessage, else as
// Module1::runTool shows it.
bool runWithSupport(const QString& program, const QStringList& arguments, const QString& work);

// Typesets glyphtest.tex in the build's work folder (latex with the support
// tree, dvips, ps2pdf) and opens the PDF, each step only while the folder is
// still the one the build made; true when the PDF was opened.
bool typesetAndOpenGlyphTest(const Platform::WorkFolder& workFolder);

} // namespace MathFonts
