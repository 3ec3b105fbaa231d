#pragma once
// The MathTime package file P + ".sty": the installed mtpro2.sty with its
// title, \ProvidesPackage and the two font shape declarations rewritten for
// the new fonts, and the lines before the first "\imath" and the first
// "\SetSymbolFont" moved down by two lines.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace MathTime {

struct PackageRewrite {
    QByteArray text;       // every line ends with a line feed
    QString missingMarker; // the first marker text not found; text is then empty
};

// lines: mtpro2.sty as Module1::readfile gives it. With lite (no mt2mbt.pfb)
// the line after the italic shape declares the bold italic as wtmmb scaled
// to italicScale / 1000.
PackageRewrite rewritePackage(const QStringList& lines, const QString& packageName, bool lite,
                              int italicScale);

} // namespace MathTime
