/*
 * Builds the LaTeX source, the file name and the pdflatex arguments of each pass of a trace.
 * text() puts a document together from a fixed preamble, the font commands and, unless the pass is
 * skipped, an encoding line, a family line and the body. Nothing is remembered between calls, so
 * the caller has to hand in the encoding that pass 0 found before it asks for passes 1 to 3.
 */
#include "tracer/tracedocument.h"

using namespace Qt::StringLiterals;

namespace TraceDocument {

namespace {

// The \message lines of passes 0 to 3: the four defaults, then the six series
// and shape defaults when every shape is tracked.
const QStringList kDefaultKeys = {u"rmdefault"_s, u"sfdefault"_s, u"ttdefault"_s,
                                  u"encodingdefault"_s};
const QStringList kShapeKeys = {u"seriesdefault"_s, u"bfdefault"_s, u"itdefault"_s,
                                u"scdefault"_s,     u"sldefault"_s, u"shapedefault"_s};

QString messageLine(const QString& key)
{
    // TeX expands the macro while it writes the message, so the key rmdefault logs a line such as
    // xxxxxxxx--rmdefault=ptm.
    return u"\\message{xxxxxxxx--"_s + key + u'=' + u'\\' + key + u" ^^J}"_s;
}

QString familyLine(int family)
{
    switch (family) {
    case 0:
        return {};
    case 1:
        return u"\\let\\rmdefault\\sfdefault"_s;
    default:
        return u"\\let\\rmdefault\\ttdefault"_s;
    }
}

QStringList body(const TraceOptions& options, int pass)
{
    if (pass == kMathPass) {
        if (options.mathRow == kCustomRow)
            return {u'$' + options.custom + u'$'};
        return {u'$' + options.mathAlphabet + u"{A}$"_s};
    }
    QStringList lines = {u"A"_s, u"\\message{^^J}"_s};
    for (const QString& key : kDefaultKeys)
        lines << messageLine(key);
    if (options.allShapes) {
        for (const QString& key : kShapeKeys)
            lines << messageLine(key);
    }
    return lines;
}

} // namespace

int lastPass(const TraceOptions& options)
{
    if (options.mathRow <= 0)
        return 3;
    // An empty custom object would turn the body into $$, which opens display math, so pass 4 is
    // left out.
    if (options.mathRow == kCustomRow && options.custom.isEmpty())
        return 3;
    return kMathPass;
}

QString mathObjectName(const TraceOptions& options)
{
    return options.mathRow == kCustomRow ? u"Custom"_s : options.mathAlphabet;
}

QString forcedEncoding(int pass)
{
    static const QStringList encodings = {{}, u"OT1"_s, u"T1"_s, u"LY1"_s};
    return pass >= 1 && pass <= 3 ? encodings.at(pass) : QString();
}

QString encodingLine(int pass)
{
    const QString encoding = forcedEncoding(pass);
    if (encoding.isEmpty())
        return {};
    return u"\\usepackage["_s + encoding + u"]{fontenc}"_s;
}

bool skipped(int pass, const QString& mainEncoding)
{
    const QString encoding = forcedEncoding(pass);
    // Without the isEmpty() test pass 0 would skip itself, since its forced encoding and the still
    // unknown main encoding are both empty.
    return !encoding.isEmpty() && encoding.compare(mainEncoding, Qt::CaseInsensitive) == 0;
}

QString text(const TraceOptions& options, int pass, const QString& mainEncoding)
{
    QStringList lines = {u"\\documentclass{minimal}"_s, u"\\usepackage[debugshow]{tracefnt}"_s,
                         options.fontCommands};
    if (!skipped(pass, mainEncoding)) {
        if (pass != kMathPass)
            lines << encodingLine(pass);
        // \let copies the meaning of the moment, so this line must follow the font commands, which
        // may set \sfdefault or \ttdefault.
        if (options.family != 0)
            lines << familyLine(options.family);
        lines << u"\\begin{document}"_s << body(options, pass) << u"\\end{document}"_s;
    }
    return lines.join(u'\n') + u'\n';
}

QString fileName(int pass, const QString& extension)
{
    return u"min"_s + QString::number(pass) + extension;
}

QStringList pdflatexArguments(int pass)
{
    // TeX itself adds .tex to a bare name such as min0.
    const QString document = fileName(pass, {});
    if (pass == kMathPass)
        return {u"-interaction=nonstopmode"_s, document};
    return {document};
}

} // namespace TraceDocument
