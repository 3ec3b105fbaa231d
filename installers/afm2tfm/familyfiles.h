#pragma once
// The two files an afm2tfm installation writes for its family: the map file
// (one line per font, as afm2tfm printed it, with the font program) and the
// fd file (one shape declaration per font).
#include "installers/afm2tfm/afm2tfmfont.h"

#include <QString>
#include <QStringList>

namespace Afm2tfm {

// The map line of a font: afm2tfm's entry and " <" + the AFM base name + ".pfb".
QString mapLine(const QString& afm2tfmOutput, const QString& afm);
// The PostScript name in afm2tfm's entry: its second word, the AFM's FontName
// as afm2tfm read it.
QString postScriptName(const QString& afm2tfmOutput);
// The family's map file name: the family name with every blank removed, ".map".
QString mapFileName(const QString& family);
// The fd file name: the encoding prefix, the Berry prefix and ".fd".
QString fdFileName(Encoding encoding, const QString& prefix);

// The family's folder below a TDS kind folder, "<supplier>/<family>" (the
// family trimmed, blanks inside kept). Empty, after telling the user, when
// either is not one plain folder name.
QString familySubPath(const QString& supplier, const QString& family);

// Series and shape of a Berry font name, as "series}{shape": the weight
// letter ("m" for none, "" or "r"), and "it" when the variant part holds an
// "i" (any case), else "n".
QString weightShapePair(const QString& afm);
// The indexes of fonts whose pair (compared without regard to case) an
// earlier font has already.
QList<int> repeatedPairs(const QStringList& pairs);

// What both files are made from.
struct FamilyFiles {
    QString family; // as typed
    QString prefix; // the Berry family prefix
    Encoding encoding = Encoding::Default;
    QStringList afms;     // the AFM base names, in order
    QStringList maplines; // one per font, at the same index
    QString stamp;        // "2011-05-03 14:07:09", the same in both files
};
QString mapFileText(const FamilyFiles& files);
QString fdFileText(const FamilyFiles& files);

} // namespace Afm2tfm
