#pragma once
// The texts of a MathTime build's font generation: the property lists'
// coding-scheme patch and the fontinst driver that makes the math italic
// P + "mit" and the bold P + "mbt".
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace MathTime {

// Replaces the first "(CODINGSCHEME AUTOENC...)" property, found without
// regard to case, by "(CODINGSCHEME TEX TEXT)" (MathFonts::patchCodingScheme).
QByteArray patchAutoencCodingScheme(const QByteArray& pl);

// A text font as the driver names it: name, its encoding clause and, when the
// scale factor is more than 0.001 away from 1, " scaled " + factor x 1000.
QString textFontItem(const QString& name, const QString& encodingClause, double factor);

struct Substitute {
    QString item;      // name, encoding clause and scale clause
    bool bold = false; // serves bold rows
    QString unset;     // its \unsetglyph commands; empty: the substitute is left out
};

struct DriverInput {
    QString berry;               // the package name is "z" + berry + "mt"
    QString italic, roman, bold; // the text font items
    int italicScale = 1000;      // of mt2mitx
    int boldScale = 1000;        // of mt2mbt
    bool keepV = false, keepW = false, keepNumerals = false;
    QList<Substitute> substitutes;
    bool measuring = false; // leave the adjustment files out
};

// "z" + berry + "mt".
QString packageName(const QString& berry);
// "zmt2" + berry + "-drv.tex".
QString driverFileName(const QString& berry);
QByteArray driverText(const DriverInput& input);

} // namespace MathTime
