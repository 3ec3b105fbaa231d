/*
 * Turns the lines of a LaTeX package into the text of a new package named p, in memory only. A
 * first pass finds a line number for each marker and gives up with the marker's text if one is
 * missing. Only then does a second pass copy the lines, replacing or reordering those at the
 * numbers found.
 */
#include "mathfonts/mathtime/packagerewrite.h"

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace MathTime {

namespace {

// The order is that of kMarkerTexts, which is indexed with these values; kMarkers stays last
// because it is their count.
enum Marker { kTitle, kProvides, kItalicShape, kBoldShape, kDotless, kSymbol, kMarkers };

struct MarkerText {
    QString text;
    int offset; // the marker is this many lines before the line that holds the text
};

const std::array<MarkerText, kMarkers> kMarkerTexts = {
    {{u"%% This is file"_s, 0},
     {u"\\ProvidesPackage{"_s, 0},
     {u"\\DeclareFontShape{LMP1}{mtt}{m}{it}"_s, 0},
     {u"\\DeclareFontShape{U}{mtt}{b}{n}"_s, 0},
     {u"\\imath"_s, 1},
     {u"\\SetSymbolFont"_s, 1}}};

// "#.###": at most three decimals, no trailing zeros.
QString threeDecimals(double value)
{
    // 0.95 becomes "0.950" and then "0.95"; 1 becomes "1.000", "1." and "1". The point stops the
    // loop, so zeros before it stay.
    QString text = QString::number(std::round(value * 1000) / 1000, 'f', 3);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace

PackageRewrite rewritePackage(const QStringList& lines, const QString& p, bool lite,
                              int italicScale)
{
    std::array<qsizetype, kMarkers> at{};
    for (int m = 0; m < kMarkers; ++m) {
        const MarkerText& marker = kMarkerTexts[std::size_t(m)];
        // -1 is below both offsets in use, 0 and 1, so a marker not found fails the test after the
        // loop.
        qsizetype found = -1;
        for (qsizetype n = 0; n < lines.size() && found < 0; ++n) {
            if (lines.at(n).contains(marker.text))
                found = n;
        }
        // The moved blocks need the line before their marker and two after it.
        if (found < marker.offset || (marker.offset && found + 1 >= lines.size()))
            return {{}, marker.text};
        at[std::size_t(m)] = found - marker.offset;
    }

    QStringList out;
    for (qsizetype n = 0; n < lines.size();) {
        if (n == at[kTitle]) {
            out << u"%% This is file '"_s + p + u".sty', a modified version of mtpro2.sty"_s
                << u"%% produced by Kernwick. The original mtpro2.sty was"_s;
            n += 1;
        } else if (n == at[kProvides]) {
            out << u"\\ProvidesPackage{"_s + p + u'}';
            n += 1;
        } else if (n == at[kItalicShape]) {
            out << u"\\DeclareFontShape{LMP1}{mtt}{m}{it}{<-> "_s + p + u"mit}{}"_s;
            if (lite)
                out << u"\\DeclareFontShape{LMP1}{mtt}{b}{it}{<-> s * ["_s +
                           threeDecimals(italicScale / 1000.0) + u"] wtmmb}{}"_s;
            // With lite the line after the marker is replaced too, by the scaled one just written.
            n += lite ? 2 : 1;
        } else if (n == at[kBoldShape]) {
            out << u"\\DeclareFontShape{U}{mtt}{b}{n}{<-> "_s + p + u"mbt}{}"_s;
            n += 1;
        } else if (n == at[kDotless] || n == at[kSymbol]) {
            // n is the line before the marker, so lines A, B, C with the marker in B come out as
            // B, C, A.
            out << lines.at(n + 1) << lines.at(n + 2) << lines.at(n);
            n += 3;
        } else {
            out << lines.at(n);
            n += 1;
        }
    }
    return {(out.join(u'\n') + u'\n').toUtf8(), {}};
}

} // namespace MathTime
