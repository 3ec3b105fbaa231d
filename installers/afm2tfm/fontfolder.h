#pragma once
// The dropped folder of an afm2tfm installation: its AFM, PFB and PFA files,
// how they pair, and the names they propose for the family.
#include <QList>
#include <QString>
#include <QStringList>

namespace Afm2tfm {

// The font files at the folder's top level, in name order.
struct FontFolder {
    QStringList fontfilename; // "xyzr8a.afm", extensions of any case
    QStringList fontfilepath; // their absolute paths
    QStringList afmlist;      // base names of the AFM files
    QStringList afmpaths;     // the AFM files' paths, index for index
    QStringList pflist;       // base names of the PFB and PFA files
};
FontFolder scanFontFolder(const QString& folder);

// The index of the first of names equal to name without regard to case; -1
// for none.
qsizetype indexOfName(const QStringList& names, const QString& name);

// The base name of a font file: its name less its last four characters.
QString baseName(const QString& fileName);

// "No afm corresponding to <base>.pf*" for each font file without metrics.
QStringList fontsWithoutMetrics(const FontFolder& fonts);
// "No pfb/pfa corresponding to ..." for each AFM without a font file in the
// folder and without an installed PFB (installed: one flag per AFM).
QStringList metricsWithoutFonts(const FontFolder& fonts, const QList<bool>& installed);
// The refusal of the first AFM whose FontName cannot name its font in the
// map (Module1::afmFontNameRefusal as afm2tfm reads it, against each PFB and
// PFA of its base name in the folder); "" when every one can.
QString fontNameRefusal(const FontFolder& fonts);
// The refusal of AFM names that begin with more than one Berry prefix (their
// first three characters, compared without regard to case); "" for one.
QString prefixRefusal(const QStringList& afmlist);

// The family names of the AFM files: per AFM its FamilyName with every blank
// removed, and the distinct ones (without regard to case) in order.
struct FamilyNames {
    QStringList fontfamily;
    QStringList fontfamilies;
};
FamilyNames readFamilyNames(const FontFolder& fonts);

} // namespace Afm2tfm
