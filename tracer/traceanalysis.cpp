#include "tracer/traceanalysis.h"

#include "tracer/tracedocument.h"

#include <array>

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
        if (line.left(5).compare(QStringLiteral("File:"), kNoCase) == 0) {
            const QString named = line.mid(6);
            const qsizetype fd = named.indexOf(QStringLiteral(".fd"), 0, kNoCase);
            if (fd >= 0)
                pass.fdnames << named.left(fd);
            continue;
        }
        if (line.left(4).compare(QStringLiteral("xxxx"), kNoCase) != 0)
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
        if (!lines.at(i).startsWith(QStringLiteral("! ")))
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
    trace.reportrows << QStringLiteral("With no encoding specified, a serious error occurred "
                                       "while the sty file was being processed.")
                     << QStringLiteral("Most likely, a tfm file was not found.");
    // TeX breaks the message at the log's line width, so it is looked for in
    // the log without its line feeds.
    const QString flat = withoutLineFeeds(pass.logtext);
    const qsizetype notFound =
        flat.indexOf(QStringLiteral("Metric (TFM) file not found"), 0, kNoCase);
    const qsizetype font =
        notFound < 0 ? -1 : flat.left(notFound).lastIndexOf(QStringLiteral("! Font"), -1, kNoCase);
    if (font >= 0) {
        // "! Font OT1/abc/m/n/10=abcr7t at 10.0pt not loadable: ..."
        const QString named = flat.mid(font + 7, notFound - font - 7);
        const qsizetype equals = named.indexOf(u'=');
        if (equals >= 0) {
            trace.reportrows << QStringLiteral("Metric (TFM) file not found: ") +
                                    named.left(equals);
            const QString tfm = firstWord(named.mid(equals + 1).trimmed());
            if (!tfm.isEmpty())
                addProblemFile(trace, tfm + QStringLiteral(".tfm"));
            trace.showsearch = true;
        }
    }
    trace.stoptrace = true;
}

// The fatal message of a run that stopped on a missing metric file.
QString missingMetricMessage(const QString& flat, qsizetype at)
{
    const qsizetype font =
        flat.indexOf(QStringLiteral("! Font"), qMax<qsizetype>(0, at - 200), kNoCase);
    const qsizetype equals = font < 0 ? -1 : flat.indexOf(u'=', font + 6);
    if (font < 0 || font > at || equals < 0 || equals > at)
        return QStringLiteral("  Fatal error! TFM file not found.");
    const QString name = firstWord(flat.mid(equals + 1, at - equals - 1));
    return QStringLiteral("  Fatal error! TFM file not found: ") + name + QStringLiteral(".tfm");
}

// The fatal message of a run that stopped on a pdfTeX error, whose "(file ...)"
// is the problem file.
QString pdftexErrorMessage(PassState& pass, TraceState& trace, qsizetype at)
{
    const qsizetype end = pass.logtext.indexOf(QStringLiteral("==>"), at);
    const qsizetype from = at + 15;
    const QString message =
        end < 0 ? QString()
                : withoutLineFeeds(pass.logtext.mid(from, qMax<qsizetype>(0, end - 2 - from)));
    const qsizetype file = message.indexOf(QStringLiteral("(file"), 0, kNoCase);
    if (file >= 0) {
        const qsizetype close = message.indexOf(u')', file);
        pass.problemfile = message.mid(file + 6, close < 0 ? -1 : close - file - 6).trimmed();
    }
    addProblemFile(trace, pass.problemfile);

    QString text = QStringLiteral("Fatal error! Message returned:") + kLineFeed;
    if (message.contains(QStringLiteral("cannot open encoding"), kNoCase) ||
        message.contains(QStringLiteral("font file for reading"), kNoCase))
        text += message;
    else if (message.contains(QStringLiteral("not found"), kNoCase))
        text += message + kLineFeed +
                QStringLiteral("There is either a missing .vf, or no font entry in pdftex.map.");
    return text;
}

// A run that ended with a non-zero exit code.
void analyseFailure(PassState& pass, TraceState& trace)
{
    if (!pass.logtext.contains(QStringLiteral("==> Fatal error"), kNoCase))
        return; // reported as if it had succeeded, without glyph files
    pass.fatal = true;
    trace.showsearch = true;
    const QString flat = withoutLineFeeds(pass.logtext);
    const qsizetype metric =
        flat.indexOf(QStringLiteral(": Metric (TFM) file not found."), 0, kNoCase);
    const qsizetype pdftex = pass.logtext.indexOf(QStringLiteral("!pdfTeX error:"), 0, kNoCase);
    if (metric >= 0)
        pass.fatalmsg = missingMetricMessage(flat, metric);
    else if (pdftex >= 0)
        pass.fatalmsg = pdftexErrorMessage(pass, trace, pdftex);
    else // an error in the font commands themselves: TeX's own words
        pass.fatalmsg = QStringLiteral("Fatal error! Message returned:") + kLineFeed +
                        firstErrorMessage(pass.logtext);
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
    if (d.rm.startsWith(QStringLiteral("cm"), kNoCase) &&
        texFinds(candidate + QStringLiteral(".fd")))
        pass.fdfile = candidate;
}

void reportDefaults(const PassState& pass, TraceState& trace, bool allShapes)
{
    const FontDefaults& d = pass.defaults;
    const QString fd = d.enc.toLower() + d.rm + QStringLiteral(".fd");
    trace.reportrows << QStringLiteral("Your font commands load ") + d.rm +
                            QStringLiteral(" as default Roman font,");
    trace.mainRmDefault = d.rm;
    trace.mainEncDefault = d.enc;
    trace.reportrows << QStringLiteral("  ") + d.sf +
                            QStringLiteral(" as default Sans Serif font, and ") + d.tt +
                            QStringLiteral(" as default Typewriter font.")
                     << QStringLiteral("  Default encoding is ") + d.enc;
    if (!pass.fdfile.isEmpty())
        trace.reportrows << QStringLiteral("  Font definition file ") + fd +
                                QStringLiteral(" was found");
    else
        trace.reportrows << QStringLiteral("  Font definition file ") + fd +
                                QStringLiteral(" was not found: default fonts being substituted.");
    if (allShapes) {
        trace.reportrows << QStringLiteral("  series default=") + d.series
                         << QStringLiteral("  boldface default=") + d.bf
                         << QStringLiteral("  italic default=") + d.it
                         << QStringLiteral("  smallcaps default=") + d.sc
                         << QStringLiteral("  slanted default=") + d.sl
                         << QStringLiteral("  shape default=") + d.shape;
    }
}

void reportEncoding(const PassState& pass, TraceState& trace)
{
    const FontDefaults& d = pass.defaults;
    trace.reportrows << QStringLiteral("Checking for encoding: ") + d.enc;
    if (!pass.fdfile.isEmpty())
        trace.reportrows << QStringLiteral("  Font is available in encoding ") + d.enc +
                                QStringLiteral(" (File ") + pass.fdfile + QStringLiteral(".fd)");
    else
        trace.reportrows << QStringLiteral("  Font is not available in encoding ") + d.enc +
                                QStringLiteral(" (No file ") + d.enc.toLower() + d.rm +
                                QStringLiteral(".fd)");
}

void reportOutcome(const PassState& pass, TraceState& trace)
{
    if (pass.fatal) {
        trace.reportrows << pass.fatalmsg;
        if (!pass.problemfile.isEmpty())
            trace.reportrows << QStringLiteral("  Problem file: ") + pass.problemfile;
        return;
    }
    if (pass.pass == TraceDocument::kMathPass)
        return;
    const FontDefaults& d = pass.defaults;
    trace.reportrows << QStringLiteral("  Characters in ") + d.enc + u'/' + d.rm +
                            QStringLiteral(" resolve to glyphs from the font file(s): ");
    for (const QString& file : pass.glyphfiles)
        trace.reportrows << QStringLiteral("    ") + file;
}

} // namespace

void addProblemFile(TraceState& trace, const QString& name)
{
    if (!name.isEmpty() && !trace.problemfiles.contains(name, kNoCase))
        trace.problemfiles << name;
}

void statisticsScan(PassState& pass)
{
    const qsizetype stack = pass.logtext.indexOf(QStringLiteral("stack positions"), 0, kNoCase);
    if (stack < 0)
        return;
    // TeX breaks long paths over lines; the line feeds are not part of them.
    QString text = withoutLineFeeds(pass.logtext.mid(stack + 20));
    const qsizetype error = text.indexOf(QStringLiteral("!pdfTeX error:"), 0, kNoCase);
    if (error >= 0) {
        pass.errortext = text.mid(error + 15);
        const qsizetype end = pass.errortext.indexOf(QStringLiteral("==>"));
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
