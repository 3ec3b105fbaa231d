#pragma once
// What typesetting the letters of a math alphabet job needs: the master
// folder that keeps the results, the work folder of the job's last build
// (it holds the new package, font definition, TFM, VF and VPL), the names of
// the package and the font, and the kind of alphabet.
#include "platform/workfolder.h"

#include <QByteArray>
#include <QString>

namespace Alphabets {

struct LetterJob {
    QString masterFolder;
    Platform::WorkFolder workFolder; // no path before the first build
    QString package;                 // trimmed
    QString fontName;                // trimmed
    int kind = 0;
};

// Whether the letters can be typeset: a master folder, a work folder of a
// build that still exists and is still the folder the build made, and a
// package name the build accepts. Shows why not and returns false.
bool checkLetterJob(const LetterJob& job);

// Writes name into the work folder through the checked folder, replacing
// it; false after showing why.
bool writeWorkFile(const LetterJob& job, const QString& name, const QByteArray& bytes);

} // namespace Alphabets
