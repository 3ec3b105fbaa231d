#include "tracer/mathobjecttrace.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace MathObjectTrace {

namespace {

const Qt::CaseSensitivity kNoCase = Qt::CaseInsensitive;
const QChar kLineFeed(u'\n');

// An undefined control sequence counts as the object's when the object's name
// follows it within this many characters (or nowhere).
constexpr qsizetype kUndefinedReach = 60;

QString firstWord(const QString& text)
{
    const qsizetype blank = text.indexOf(u' ');
    return blank < 0 ? text : text.left(blank);
}

bool commandUnknown(const QString& logtext, const QString& name)
{
    const qsizetype undefined = logtext.indexOf(u"Undefined control sequence"_s, 0, kNoCase);
    if (undefined < 0)
        return false;
    const qsizetype named = logtext.indexOf(name, undefined, kNoCase);
    return named < 0 || named < undefined + kUndefinedReach;
}

// "mathgroup (N)" of the group the formula used; "" when its number is not
// closed; none when the log names no group.
std::optional<QString> groupKey(const QString& logtext)
{
    const qsizetype marker = logtext.indexOf(u"Using \\mathgroup ("_s, 0, kNoCase);
    if (marker < 0)
        return std::nullopt;
    const qsizetype open = logtext.indexOf(u'(', marker);
    const qsizetype close = logtext.indexOf(u')', open);
    if (close < 0)
        return QString();
    return u"mathgroup ("_s + logtext.mid(open + 1, close - open);
}

// The LaTeX font ("OMS/zplm/m/n") set up for the group: the line after the
// "mathgroup (N) ... :=" line of the log.
QString fontKey(const QString& logtext, const QString& group)
{
    const QStringList pieces = logtext.split(u":="_s + kLineFeed);
    for (qsizetype k = 1; k < pieces.size(); ++k) {
        if (!pieces.at(k - 1).right(40).contains(group, kNoCase))
            continue;
        const QString& piece = pieces.at(k);
        qsizetype lineEnd = piece.indexOf(kLineFeed);
        if (lineEnd < 0)
            lineEnd = piece.size();
        // "(Font)              OMS/zplm/m/n 10/7.6/6 on input line 5."
        return firstWord(piece.mid(9, lineEnd - 10).trimmed());
    }
    return {};
}

// The row that names the metric file loaded for the font's family.
QString metricRow(const QString& logtext, const QString& font, const QString& family)
{
    if (logtext.contains(u'`' + font + u"' undefined"_s, kNoCase))
        return u"  Package calls for undefined font "_s + font + u"--default substituted."_s;
    const QStringList pieces = logtext.split(u"External font `"_s);
    for (qsizetype k = 1; k < pieces.size(); ++k) {
        const QStringList lines = pieces.at(k).split(kLineFeed);
        if (lines.size() >= 2 && lines.at(1).contains(family, kNoCase))
            return u"  TFM file "_s + firstWord(lines.at(0));
    }
    return u"  TFM file not found"_s;
}

void reportGroup(const QString& logtext, TraceState& trace)
{
    const std::optional<QString> group = groupKey(logtext);
    if (!group) {
        trace.reportrows << u"  No mathgroup found for this object"_s;
        return;
    }
    if (group->isEmpty())
        return;
    const QString font = fontKey(logtext, *group);
    const QStringList parts = font.split(u'/');
    if (parts.size() >= 3)
        trace.reportrows << metricRow(logtext, font, parts.at(0) + u'/' + parts.at(1));
}

} // namespace

void analyse(PassState& pass, TraceState& trace, const QString& name, bool custom,
             const QString& customText)
{
    trace.reportrows << (custom ? u"Tracing custom object: "_s + customText
                                : u"Tracing "_s + name + u':');
    if (commandUnknown(pass.logtext, name)) {
        trace.reportrows << u"  Command unknown: "_s + name;
        return;
    }
    TraceAnalysis::statisticsScan(pass);
    reportGroup(pass.logtext, trace);
    if (pass.errortext.isEmpty() && !pass.glyphfiles.isEmpty()) {
        trace.reportrows << u"  Glyphs are taken from the file(s):"_s;
        for (const QString& file : pass.glyphfiles)
            trace.reportrows << u"    "_s + file;
    } else {
        trace.reportrows << pass.errortext;
    }
}

} // namespace MathObjectTrace
