#include "fontnames/afmmetrics.h"

#include "fontnames/textlines.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// The words of a field, blanks and tabs between them.
QStringList wordsOf(const QString& field)
{
    static const QRegularExpression blanks(u"\\s+"_s);
    return field.split(blanks, Qt::SkipEmptyParts);
}

// A metric line from its fields: "C 66", " WX 667", " N B", " B 17 0 593 662".
std::optional<AfmCharMetric> metricOf(const QStringList& fields)
{
    const QStringList codeWords = wordsOf(fields.first());
    bool isNumber = false;
    AfmCharMetric metric;
    if (codeWords.size() == 2)
        metric.code = codeWords.at(1).toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    for (const QString& field : fields.mid(1)) {
        const QStringList words = wordsOf(field);
        if (words.size() >= 2 && words.first() == u'N')
            metric.name = words.at(1);
        else if (words.size() >= 5 && words.first() == u'B')
            metric.top = leadingInteger(words.at(4)); // B left bottom right top
    }
    return metric;
}

} // namespace

std::optional<double> leadingNumber(const QString& text)
{
    static const QRegularExpression number(u"^[+-]?(\\d+\\.?\\d*|\\.\\d+)"_s);
    const QRegularExpressionMatch match = number.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured().toDouble();
}

int leadingInteger(const QString& text)
{
    // Toward zero, held within the range of int.
    const double whole = std::trunc(leadingNumber(text).value_or(0));
    return static_cast<int>(std::clamp(whole, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

QList<AfmCharMetric> afmCharMetrics(const QString& afmText)
{
    QList<AfmCharMetric> metrics;
    for (const QString& line : textLines(afmText)) {
        if (!line.startsWith("C "_L1))
            continue;
        if (const std::optional<AfmCharMetric> metric = metricOf(line.split(u';')))
            metrics << *metric;
    }
    return metrics;
}

void afmHeights(const QString& afmText, int& xHeight, int& capHeight)
{
    bool capFound = false;
    bool xFound = false;
    for (const AfmCharMetric& metric : afmCharMetrics(afmText)) {
        if (!metric.top)
            continue;
        if (!capFound && metric.name == u'B') {
            capHeight = *metric.top;
            capFound = true;
        } else if (!xFound && metric.name == u'x') {
            xHeight = *metric.top;
            xFound = true;
        }
    }
}

namespace {

// The box top of the one glyph that matches; -1 when none or several do, or
// its line has no box. ".notdef" is what a font shows for a character it
// lacks, no character's glyph: it never matches.
template <typename Matches> int boxTopOfOnly(const QString& afmText, Matches matches)
{
    std::optional<AfmCharMetric> found;
    for (const AfmCharMetric& metric : afmCharMetrics(afmText)) {
        if (metric.name == ".notdef"_L1 || !matches(metric))
            continue;
        if (found)
            return -1; // two glyphs match: which one is meant is unknown
        found = metric;
    }
    return found && found->top ? *found->top : -1;
}

} // namespace

int afmBoxTopOfCode(const QString& afmText, int code)
{
    return boxTopOfOnly(afmText,
                        [code](const AfmCharMetric& metric) { return metric.code == code; });
}

int afmBoxTopOfGlyph(const QString& afmText, const QString& glyphName)
{
    if (glyphName.isEmpty())
        return -1;
    return boxTopOfOnly(
        afmText, [&glyphName](const AfmCharMetric& metric) { return metric.name == glyphName; });
}

} // namespace Module1
