#pragma once
// What follows a finished MathTime build: the test sheet typeset with the new
// package, and its installation: the two fonts' TFM and VF files and the
// package file sorted into a TDS tree in the work folder (each under
// "pctex/" + the package name), then copied into the local tree with
// administrator rights (and listed there by mktexlsr) or into the personal
// tree.
#include "platform/workfolder.h"

#include <QList>
#include <QString>

namespace MathTime {

// A file of the package and the folder of the TDS tree it goes into.
struct PackageFile {
    QString name;   // "zpplmtmit.tfm"
    QString folder; // "fonts/tfm/pctex/zpplmt"
};

// The five files in the order they are copied: P + "mit.tfm", "mit.vf",
// "mbt.tfm", "mbt.vf", then P + ".sty".
QList<PackageFile> packageFiles(const QString& berry);

// Writes "glyphtest.tex" into work (the package's name and the test document
// of the TeX trees), then latex, dvips and ps2pdf, and opens the PDF. Stops at
// the first program that fails, which is shown; false then. Nothing is
// written, run or opened once work is no longer the folder the build made.
bool typesetGlyphTest(const Platform::WorkFolder& work, const QString& berry);

struct InstallOutcome {
    bool installed = false;
    QString message; // for the user: the failure ("" when told), or what was installed
};

// Installs the package built in work: system (the preference "useadmin" 1)
// into TEXMFLOCAL with administrator rights, else into TEXMFHOME. The Berry
// name must be three letters or digits and work an existing folder that is
// still the one the build made, also when the tree is copied or handed over.
InstallOutcome installPackage(const Platform::WorkFolder& work, const QString& berry, bool system);

} // namespace MathTime
