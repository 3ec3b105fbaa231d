#include "tracer/tracedocument.h"

namespace TraceDocument {

namespace {

// The \message lines of passes 0 to 3: the four defaults, then the six series
// and shape defaults when every shape is tracked.
const QStringList kDefaultKeys = {QStringLiteral("rmdefault"), QStringLiteral("sfdefault"),
                                  QStringLiteral("ttdefault"), QStringLiteral("encodingdefault")};
const QStringList kShapeKeys = {QStringLiteral("seriesdefault"), QStringLiteral("bfdefault"),
                                QStringLiteral("itdefault"),     QStringLiteral("scdefault"),
                                QStringLiteral("sldefault"),     QStringLiteral("shapedefault")};

QString messageLine(const QString& key)
{
    return QStringLiteral("\\message{xxxxxxxx--") + key + u'=' + u'\\' + key +
           QStringLiteral(" ^^J}");
}

QString familyLine(int family)
{
    switch (family) {
    case 0:
        return {};
    case 1:
        return QStringLiteral("\\let\\rmdefault\\sfdefault");
    default:
        return QStringLiteral("\\let\\rmdefault\\ttdefault");
    }
}

QStringList body(const TraceOptions& options, int pass)
{
    if (pass == kMathPass) {
        if (options.mathRow == kCustomRow)
            return {u'$' + options.custom + u'$'};
        return {u'$' + options.mathAlphabet + QStringLiteral("{A}$")};
    }
    QStringList lines = {QStringLiteral("A"), QStringLiteral("\\message{^^J}")};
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
    if (options.mathRow == kCustomRow && options.custom.isEmpty())
        return 3;
    return kMathPass;
}

QString mathObjectName(const TraceOptions& options)
{
    return options.mathRow == kCustomRow ? QStringLiteral("Custom") : options.mathAlphabet;
}

QString forcedEncoding(int pass)
{
    static const QStringList encodings = {
        {}, QStringLiteral("OT1"), QStringLiteral("T1"), QStringLiteral("LY1")};
    return pass >= 1 && pass <= 3 ? encodings.at(pass) : QString();
}

QString encodingLine(int pass)
{
    const QString encoding = forcedEncoding(pass);
    if (encoding.isEmpty())
        return {};
    return QStringLiteral("\\usepackage[") + encoding + QStringLiteral("]{fontenc}");
}

bool skipped(int pass, const QString& mainEncoding)
{
    const QString encoding = forcedEncoding(pass);
    return !encoding.isEmpty() && encoding.compare(mainEncoding, Qt::CaseInsensitive) == 0;
}

QString text(const TraceOptions& options, int pass, const QString& mainEncoding)
{
    QStringList lines = {QStringLiteral("\\documentclass{minimal}"),
                         QStringLiteral("\\usepackage[debugshow]{tracefnt}"), options.fontCommands};
    if (!skipped(pass, mainEncoding)) {
        if (pass != kMathPass)
            lines << encodingLine(pass);
        if (options.family != 0)
            lines << familyLine(options.family);
        lines << QStringLiteral("\\begin{document}") << body(options, pass)
              << QStringLiteral("\\end{document}");
    }
    return lines.join(u'\n') + u'\n';
}

QString fileName(int pass, const QString& extension)
{
    return QStringLiteral("min") + QString::number(pass) + extension;
}

QStringList pdflatexArguments(int pass)
{
    const QString document = fileName(pass, {});
    if (pass == kMathPass)
        return {QStringLiteral("-interaction=nonstopmode"), document};
    return {document};
}

} // namespace TraceDocument
