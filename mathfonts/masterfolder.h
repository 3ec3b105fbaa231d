#pragma once
// The master folder of a math font job: the files both math font windows
// read and write there, what a job made from it still lacks, and the
// rotation of its adjustments before a build.
#include <QString>

namespace MathFonts {

struct MasterFolder {
    QString settings;        // "settings"
    QString adjustments;     // "adjustments"
    QString oldAdjustments;  // "adjustments-old"
    QString metrics;         // "metrics"
    QString glyphs;          // "imgs", the letter pictures
    bool needGlyphs = true;  // "imgs" is no folder holding the first picture "gl1.png"
    bool needMetrics = true; // there is no "metrics"

    // The entries of folder, whether they exist or not, and what they lack.
    static MasterFolder at(const QString& folder);
};

// Before a build writes "adjustments": an existing "adjustments-old" in the
// master folder is deleted and "adjustments" renamed to it. False, with the
// reason in error, when either step failed; no "adjustments" is no failure.
bool rotateAdjustments(const QString& masterFolder, QString* error);

// The first of the master folder's entries that a job writes or replaces
// (settings, adjustments, adjustments-old, metrics, subs, the picture folders
// imgs and tmp, and the files in those two) that is a link; "" when none is.
// A write there would change the link's target, outside the master folder.
QString linkedEntry(const QString& masterFolder);

// "" when the master folder holds no such link, else the message that
// refuses it.
QString linkedEntryProblem(const QString& masterFolder);

} // namespace MathFonts
