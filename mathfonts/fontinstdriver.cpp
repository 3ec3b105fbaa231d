/*
 * Builds and checks text for the fontinst runs: plain string work that touches no files.
 */
#include "mathfonts/fontinstdriver.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace MathFonts {

// The first character class lacks "-", which keeps a name from starting with it. "." and "..",
// which the pattern would accept, are refused separately.
bool isDriverFontName(const QString& name)
{
    static const QRegularExpression fontName(
        QRegularExpression::anchoredPattern(u"[A-Za-z0-9_.+][A-Za-z0-9_.+-]*"_s));
    return fontName.match(name).hasMatch() && name != u"."_s && name != u".."_s;
}

QString driverHead()
{
    return u"% driver file created by Kernwick\n"
           "\\input fontinst.sty\n\n"
           "\\needsfontinstversion{1.933}\n\n"
           "\\installfonts\n"_s;
}

QByteArray patchCodingScheme(const QByteArray& pl, const QByteArray& scheme)
{
    const QByteArray marker = "(CODINGSCHEME " + scheme;
    // The search runs on an upper-case copy of the same length, so the offset also holds in pl.
    // The property ends at the first ")" after it, which is replaced too; without one the text is
    // returned unchanged.
    const qsizetype start = pl.toUpper().indexOf(marker);
    if (start < 0)
        return pl;
    const qsizetype end = pl.indexOf(')', start);
    if (end < 0)
        return pl;
    QByteArray patched = pl;
    return patched.replace(start, end - start + 1, "(CODINGSCHEME TEX TEXT)");
}

QByteArray adjustmentMetricFile(const QByteArray& header, Series series,
                                const QStringList& shiftLines, const QStringList& skewLines)
{
    QByteArray text = header;
    // The two series differ only in the glyph that carries the skew kern: hyphen for italic, space
    // for bold.
    text += series == Series::Italic ? "\\setcommand\\skewkern#1#2{\\resetkern{#1}{hyphen}{#2}}\n\n"
                                     : "\\setcommand\\skewkern#1#2{\\resetkern{#1}{space}{#2}}\n\n";
    for (const QString& line : shiftLines)
        text += line.toUtf8() + '\n';
    text += '\n';
    for (const QString& line : skewLines)
        text += line.toUtf8() + '\n';
    return text + "\\endmetrics";
}

} // namespace MathFonts
