#include "tracer/traceanalysis.h"

#include "tracer/tracedocument.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace TraceAnalysis {

namespace {

const Qt::CaseSensitivity kNoCase = Qt::CaseInsensitive;
const QChar kLineFeed(u'\n');
// TeX breaks log lines at this width.
constexpr qsizetype kLogLineWidth = 79;

// A default line: its first 20 characters, where its value begins (counted
// from 0), and the value it sets.
struct DefaultKey {
    const char* start;
    qsizetype valueAt;
    QString FontDefaults::*value;
};
const std::array<DefaultKey, 10> kDefaultKeys = {{
    {"xxxxxxxx--rmdefault=", 20, &FontDefaults::rm},
    {"xxxxxxxx--sfdefault=", 20, &FontDefaults::sf},
    {"xxxxxxxx--ttdefault=", 20, &FontDefaults::tt},
    {"xxxxxxxx--encodingde", 26, &FontDefaults::enc},
    {"xxxxxxxx--seriesdefa", 24, &FontDefaults::series},
    {"xxxxxxxx--bfdefault=", 20, &FontDefaults::bf},
    {"xxxxxxxx--itdefault=", 20, &FontDefaults::it},
    {"xxxxxxxx--scdefault=", 20, &FontDefaults::sc},
    {"xxxxxxxx--sldefault=", 20, &FontDefaults::sl},
    {"xxxxxxxx--shapedefau", 23, &FontDefaults::shape},
}};

QString firstWord(const QString& text)
{
    const qsizetype blank = text.indexOf(u' ');
    return blank < 0 ? text : text.left(blank);
}

QString withoutLineFeeds(QString text)
{
    return text.remove(kLineFeed);
}

// The font definition files and the defaults that the log's lines name.
void scanLines(PassState& pass)
{
    for (const QString& line : pass.logtext.split(kLineFeed)) {
        if (line.left(5).compare(u"File:"_s, kNoCase) == 0) {
            const QString named = line.mid(6);
            const qsizetype fd = named.indexOf(u".fd"_s, 0, kNoCase);
            if (fd >= 0)
                pass.fdnames << named.left(fd);
            continue;
        }
        if (line.left(4).compare(u"xxxx"_s, kNoCase) != 0)
            continue;
        for (const DefaultKey& key : kDefaultKeys) {
            if (line.left(20).compare(QLatin1String(key.start), kNoCase) == 0) {
                pass.defaults.*key.value = firstWord(line.mid(key.valueAt));
                break;
            }
        }
    }
}

// The first TeX error of the log ("! " line), with the lines TeX broke it into.
QString firstErrorMessage(const QString& logtext)
{
    const QStringList lines = logtext.split(kLineFeed);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).startsWith(u"! "_s))
            continue;
        QString message = lines.at(i).mid(2);
        for (qsizetype j = i; lines.at(j).size() == kLogLineWidth && j + 1 < lines.size(); ++j)
            message += lines.at(j + 1);
        return message;
    }
    return {};
}

// Pass 0 without a default encoding: LaTeX never reached the document body.
void reportStop(PassState& pass, TraceState& trace)
{
    trace.reportrows << u"With no encoding specified, a serious error occurred "
                        "while the sty file was being processed."_s
                     << u"Most likely, a tfm file was not found."_s;
    // TeX breaks the message at the log's line width, so it is looked for in
    // the log without its line feeds.
    const QString flat = withoutLineFeeds(pass.logtext);
    const qsizetype notFound = flat.indexOf(u"Metric (TFM) file not found"_s, 0, kNoCase);
    const qsizetype font =
        notFound < 0 ? -1 : flat.left(notFound).lastIndexOf(u"! Font"_s, -1, kNoCase);
    if (font >= 0) {
        // "! Font OT1/abc/m/n/10=abcr7t at 10.0pt not loadable: ..."
        const QString named = flat.mid(font + 7, notFound - font - 7);
        const qsizetype equals = named.indexOf(u'=');
        if (equals >= 0) {
            trace.reportrows << u"Metric (TFM) file not found: "_s + named.left(equals);
            const QString tfm = firstWord(named.mid(equals + 1).trimmed());
            if (!tfm.isEmpty())
                addProblemFile(trace, tfm + u".tfm"_s);
            trace.showsearch = true;
        }
    }
    trace.stoptrace = true;
}

// The fatal message of a run that stopped on a missing metric file.
QString missingMetricMessage(const QString& flat, qsizetype at)
{
    const qsizetype font = flat.indexOf(u"! Font"_s, qMax<qsizetype>(0, at - 200), kNoCase);
    const qsizetype equals = font < 0 ? -1 : flat.indexOf(u'=', font + 6);
    if (font < 0 || font > at || equals < 0 || equals > at)
        return u"  Fatal error! TFM file not found."_s;
    const QString name = firstWord(flat.mid(equals + 1, at - equals - 1));
    return u"  Fatal error! TFM file not found: "_s + name + u".tfm"_s;
}

// The fatal message of a run that stopped on a pdfTeX error, whose "(file ...)"
// is the problem file.
QString pdftexErrorMessage(PassState& pass, TraceState& trace, qsizetype at)
{
    const qsizetype end = pass.logtext.indexOf(u"==>"_s, at);
    const qsizetype from = at + 15;
    const QString message =
        end < 0 ? QString()
                : withoutLineFeeds(pass.logtext.mid(from, qMax<qsizetype>(0, end - 2 - from)));
    const qsizetype file = message.indexOf(u"(file"_s, 0, kNoCase);
    if (file >= 0) {
        const qsizetype close = message.indexOf(u')', file);
        pass.problemfile = message.mid(file + 6, close < 0 ? -1 : close - file - 6).trimmed();
    }
    addProblemFile(trace, pass.problemfile);

    QString text = u"Fatal error! Message returned:"_s + kLineFeed;
    if (message.contains(u"cannot open encoding"_s, kNoCase) ||
        message.contains(u"font file for reading"_s, kNoCase))
        text += message;
    else if (message.contains(u"not found"_s, kNoCase))
        text += message + kLineFeed +
                u"There is either a missing .vf, or no font entry in pdftex.map."_s;
    return text;
}

// The encoding definition file that fontenc could not find ("Encoding file
// `ly1enc.def' not found"); "" when the log has no such error.
QString missingEncodingFile(const QString& flat)
{
    static const QRegularExpression error(u"Encoding file `([^']+)' not found"_s);
    return error.match(flat).captured(1);
}

// A run that ended with a non-zero exit code.
void analyseFailure(PassState& pass, TraceState& trace)
{
    if (!pass.logtext.contains(u"==> Fatal error"_s, kNoCase))
        return; // reported as if it had succeeded, without glyph files
    pass.fatal = true;
    trace.showsearch = true;
    const QString flat = withoutLineFeeds(pass.logtext);
    const qsizetype metric = flat.indexOf(u": Metric (TFM) file not found."_s, 0, kNoCase);
    const qsizetype pdftex = pass.logtext.indexOf(u"!pdfTeX error:"_s, 0, kNoCase);
    pass.missingEncodingFile = missingEncodingFile(flat);
    if (!pass.missingEncodingFile.isEmpty())
        pass.fatalmsg = u"  Encoding "_s + pass.defaults.enc + u" is not installed (no file "_s +
                        pass.missingEncodingFile + u")."_s;
    else if (metric >= 0)
        pass.fatalmsg = missingMetricMessage(flat, metric);
    else if (pdftex >= 0)
        pass.fatalmsg = pdftexErrorMessage(pass, trace, pdftex);
    else // an error in the font commands themselves: TeX's own words
        pass.fatalmsg =
            u"Fatal error! Message returned:"_s + kLineFeed + firstErrorMessage(pass.logtext);
}

// The font definition file of the default encoding and roman family.
void findFdFile(PassState& pass, const FileLookup& texFinds)
{
    const FontDefaults& d = pass.defaults;
    const QString key = d.enc + d.rm;
    for (const QString& name : std::as_const(pass.fdnames)) {
        if (name.compare(key, kNoCase) == 0) {
            pass.fdfile = name;
            return;
        }
    }
    // The Computer Modern definitions are preloaded in the format: no log line.
    const QString candidate = d.enc.toLower() + d.rm;
    if (d.rm.startsWith(u"cm"_s, kNoCase) && texFinds(candidate + u".fd"_s))
        pass.fdfile = candidate;
}

void reportDefaults(const PassState& pass, TraceState& trace, bool allShapes)
{
    const FontDefaults& d = pass.defaults;
    const QString fd = d.enc.toLower() + d.rm + u".fd"_s;
    trace.reportrows << u"Your font commands load "_s + d.rm + u" as default Roman font,"_s;
    trace.mainRmDefault = d.rm;
    trace.mainEncDefault = d.enc;
    trace.reportrows << u"  "_s + d.sf + u" as default Sans Serif font, and "_s + d.tt +
                            u" as default Typewriter font."_s
                     << u"  Default encoding is "_s + d.enc;
    if (!pass.fdfile.isEmpty())
        trace.reportrows << u"  Font definition file "_s + fd + u" was found"_s;
    else
        trace.reportrows << u"  Font definition file "_s + fd +
                                u" was not found: default fonts being substituted."_s;
    if (allShapes) {
        trace.reportrows << u"  series default="_s + d.series << u"  boldface default="_s + d.bf
                         << u"  italic default="_s + d.it << u"  smallcaps default="_s + d.sc
                         << u"  slanted default="_s + d.sl << u"  shape default="_s + d.shape;
    }
}

void reportEncoding(const PassState& pass, TraceState& trace)
{
    const FontDefaults& d = pass.defaults;
    trace.reportrows << u"Checking for encoding: "_s + d.enc;
    if (!pass.fdfile.isEmpty())
        trace.reportrows << u"  Font is available in encoding "_s + d.enc + u" (File "_s +
                                pass.fdfile + u".fd)"_s;
    else if (pass.missingEncodingFile.isEmpty()) // else the outcome says why, once
        trace.reportrows << u"  Font is not available in encoding "_s + d.enc + u" (No file "_s +
                                d.enc.toLower() + d.rm + u".fd)"_s;
}

void reportOutcome(const PassState& pass, TraceState& trace)
{
    if (pass.fatal) {
        trace.reportrows << pass.fatalmsg;
        if (!pass.problemfile.isEmpty())
            trace.reportrows << u"  Problem file: "_s + pass.problemfile;
        return;
    }
    if (pass.pass == TraceDocument::kMathPass)
        return;
    const FontDefaults& d = pass.defaults;
    trace.reportrows << u"  Characters in "_s + d.enc + u'/' + d.rm +
                            u" resolve to glyphs from the font file(s): "_s;
    for (const QString& file : pass.glyphfiles)
        trace.reportrows << u"    "_s + file;
}

} // namespace

void addProblemFile(TraceState& trace, const QString& name)
{
    if (!name.isEmpty() && !trace.problemfiles.contains(name, kNoCase))
        trace.problemfiles << name;
}

void statisticsScan(PassState& pass)
{
    const qsizetype stack = pass.logtext.indexOf(u"stack positions"_s, 0, kNoCase);
    if (stack < 0)
        return;
    // TeX breaks long paths over lines; the line feeds are not part of them.
    QString text = withoutLineFeeds(pass.logtext.mid(stack + 20));
    const qsizetype error = text.indexOf(u"!pdfTeX error:"_s, 0, kNoCase);
    if (error >= 0) {
        pass.errortext = text.mid(error + 15);
        const qsizetype end = pass.errortext.indexOf(u"==>"_s);
        if (end >= 0)
            pass.errortext.truncate(end);
        return;
    }
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'<', from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        const QString path = text.mid(open + 1, close - open - 1);
        pass.glyphfiles << path.mid(path.lastIndexOf(u'/') + 1);
        from = close + 1;
    }
}

void analysePass(PassState& pass, TraceState& trace, bool allShapes, const FileLookup& texFinds)
{
    scanLines(pass);
    FontDefaults& d = pass.defaults;
    const bool encodingPass = !TraceDocument::forcedEncoding(pass.pass).isEmpty();
    if (encodingPass && d.enc.isEmpty()) {
        // The run died before its \message lines (an encoding TeX lacks): the
        // rows name the forced encoding and the family that pass 0 found.
        d.enc = TraceDocument::forcedEncoding(pass.pass);
        if (d.rm.isEmpty())
            d.rm = trace.mainRmDefault;
    }
    trace.lastDefaults = d;

    if (pass.pass == 0 && d.enc.isEmpty()) {
        reportStop(pass, trace);
        return;
    }
    if (pass.pass == 0)
        trace.mainenc = d.enc;
    findFdFile(pass, texFinds);

    if (pass.runcode != 0)
        analyseFailure(pass, trace);
    else if (pass.pass != TraceDocument::kMathPass)
        statisticsScan(pass);

    if (pass.pass == 0)
        reportDefaults(pass, trace, allShapes);
    else if (encodingPass)
        reportEncoding(pass, trace);
    reportOutcome(pass, trace);
    trace.reportrows << QString();
}

} // namespace TraceAnalysis
