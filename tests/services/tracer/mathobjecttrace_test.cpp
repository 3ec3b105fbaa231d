// The analysis of the math pass: recorded logs of \mathcal with mathpazo and
// of \mathbb without a package that defines it, and small logs for the rest.
#include "tests/tracer/tracefixtures.h"
#include "tracer/mathobjecttrace.h"

#include <gtest/gtest.h>

namespace {

// Each call starts from a fresh PassState and TraceState, so no rows carry over between cases.
// Only the report rows come back, so every check here is on the text shown to the user.
QStringList mathRows(const QString& log, const QString& name, bool custom = false,
                     const QString& customText = {})
{
    PassState pass;
    pass.pass = 4;
    pass.logtext = log;
    TraceState trace;
    MathObjectTrace::analyse(pass, trace, name, custom, customText);
    return trace.reportrows;
}

// A log of the math pass: the group the formula used, the font set up for it,
// the metric files loaded, and the statistics.
QString mathLog(const QString& fontLine, const QString& external, const QString& statistics)
{
    // The font line sits on a "(Font)" continuation line, as LaTeX breaks its messages. Group
    // number 2 and the name symsymbols must agree in the first and last messages, since they tie
    // the formula's group to its font.
    return "LaTeX Font Info:    mathgroup (2) symsymbols  :=\n"
           "(Font)              " +
           fontLine + " on input line 5.\n\n" + external +
           "LaTeX Font Info:    Using \\mathgroup (2) \\symsymbols  on input line 5.\n" +
           statistics;
}

// The metric name stands between the backquote and " at", and the font key is on the second line.
// That key, OMS/zplm/m/n/10, has the size as a fifth part, while the font line passed to mathLog
// has "OMS/zplm/m/n 10/7.6/6".
const QString kExternal = "LaTeX Font Info:    External font `zplmr7y at10.0pt' loaded as\n"
                          "(Font)              OMS/zplm/m/n/10  on input line 5.\n";
const QString kStatistics = " 1i stack positions out of 10i\n</usr/share/fonts/cmsy10.pfb>\n";

TEST(MathObjectTrace, RecordedLogs)
{
    EXPECT_EQ(mathRows(traceFixture("pazo-mathcal"), "\\mathcal"),
              QStringList({"Tracing \\mathcal:", "  TFM file zplmr7y",
                           "  Glyphs are taken from the file(s):", "    cmsy10.pfb"}));
    // An unknown command ends the report: no metric or glyph rows may follow it.
    EXPECT_EQ(mathRows(traceFixture("lmodern-mathbb"), "\\mathbb"),
              QStringList({"Tracing \\mathbb:", "  Command unknown: \\mathbb"}));
    // A custom object is looked for as "Custom", which no log holds.
    EXPECT_EQ(mathRows(traceFixture("lmodern-mathbb"), "Custom", true, "\\mathbb{A}"),
              QStringList({"Tracing custom object: \\mathbb{A}", "  Command unknown: Custom"}));
}

TEST(MathObjectTrace, EdgeCases)
{
    struct Case {
        const char* name;
        QString log;
        QStringList rows; // after the heading
    };
    // The 60 dots keep \mathcal in the log but well away from the error, so a search for the name
    // alone would wrongly report it as unknown.
    const QString farUndefined =
        "! Undefined control sequence." + QString(60, u'.') + "\\mathcal\n";
    // Most cases change one part of a complete log. Without a usable group, key or metric file the
    // glyph rows must still appear, as they depend on the statistics alone. In the single-line
    // case the key shares the line with the metric name and no line follows, so it must not match.
    // Without statistics one empty row replaces the glyph rows. The pdfTeX row runs from after
    // "!pdfTeX error: " up to "==>", with the line break gone and one blank left at the end.
    const QList<Case> cases = {
        {"an undefined command far before the name is another's",
         farUndefined + mathLog("OMS/zplm/m/n 10/7.6/6", kExternal, kStatistics),
         {"  TFM file zplmr7y", "  Glyphs are taken from the file(s):", "    cmsy10.pfb"}},
        {"no math group",
         kStatistics,
         {"  No mathgroup found for this object",
          "  Glyphs are taken from the file(s):", "    cmsy10.pfb"}},
        {"a font key of two parts",
         mathLog("OMS/zplm 10/7.6/6", kExternal, kStatistics),
         {"  Glyphs are taken from the file(s):", "    cmsy10.pfb"}},
        {"an undefined font shape",
         mathLog("OMS/zplm/m/n 10/7.6/6",
                 "LaTeX Font Warning: Font shape `OMS/zplm/m/n' undefined\n", kStatistics),
         {"  Package calls for undefined font OMS/zplm/m/n--default substituted.",
          "  Glyphs are taken from the file(s):", "    cmsy10.pfb"}},
        {"metric files of other families only, one of a single line",
         mathLog("OMS/zplm/m/n 10/7.6/6",
                 "External font `cmr10 at10.0pt' loaded as\n(Font) OT1/cmr/m/n/10\n", kStatistics) +
             "External font `alone OMS/zplm/m/n/10",
         {"  TFM file not found", "  Glyphs are taken from the file(s):", "    cmsy10.pfb"}},
        {"no statistics",
         mathLog("OMS/zplm/m/n 10/7.6/6", kExternal, {}),
         {"  TFM file zplmr7y", ""}},
        {"a pdfTeX error after the statistics",
         mathLog("OMS/zplm/m/n 10/7.6/6", kExternal,
                 " 1i stack positions out of 10i\n!pdfTeX error: pdflatex (file x.pfb): gone\n"
                 " ==> Fatal error"),
         {"  TFM file zplmr7y", "pdflatex (file x.pfb): gone "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole list is compared, so an extra or missing row fails too.
        EXPECT_EQ(mathRows(c.log, "\\mathcal"), QStringList{"Tracing \\mathcal:"} + c.rows);
    }
}

} // namespace
