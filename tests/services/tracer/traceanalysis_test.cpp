// The analysis of one trace pass: logs recorded from real runs, and small
// logs for the edge cases the recorded ones do not show.
#include "tests/tracer/tracefixtures.h"
#include "tracer/traceanalysis.h"

#include <gtest/gtest.h>

namespace {

const QString kEmpty;

struct Analysed {
    TraceState trace;
    PassState pass;
    QStringList lookedUp; // the .fd files asked of TeX
};

// Analyses a log as pass n; TeX "finds" exactly the files in found.
Analysed analyse(int n, const QString& log, int runcode, TraceState trace = {},
                 bool allShapes = false, const QStringList& found = {})
{
    Analysed a;
    a.trace = std::move(trace);
    a.pass.pass = n;
    a.pass.logtext = log;
    a.pass.runcode = runcode;
    TraceAnalysis::analysePass(a.pass, a.trace, allShapes, [&](const QString& file) {
        a.lookedUp << file;
        return found.contains(file);
    });
    return a;
}

TraceState afterPassZero(const QString& rm, const QString& enc)
{
    TraceState trace;
    trace.mainRmDefault = rm;
    trace.mainEncDefault = enc;
    trace.mainenc = enc;
    return trace;
}

QString defaultsLog(const QString& rm, const QString& enc, const QString& extra = {})
{
    return "xxxxxxxx--rmdefault=" + rm +
           " \nxxxxxxxx--sfdefault=cmss \n"
           "xxxxxxxx--ttdefault=cmtt \nxxxxxxxx--encodingdefault=" +
           enc + " \n" + extra;
}

TEST(TraceAnalysis, DefaultMathpazoTraceFromRecordedLogs)
{
    const Analysed zero = analyse(0, traceFixture("pazo-pass0"), 0);
    EXPECT_EQ(
        zero.trace.reportrows,
        QStringList({"Your font commands load pplx as default Roman font,",
                     "  cmss as default Sans Serif font, and cmtt as default Typewriter font.",
                     "  Default encoding is OT1", "  Font definition file ot1pplx.fd was found",
                     "  Characters in OT1/pplx resolve to glyphs from the font file(s): ",
                     "    uplr8a.pfb", kEmpty}));
    EXPECT_EQ(zero.trace.mainenc, "OT1");
    EXPECT_EQ(zero.trace.mainRmDefault, "pplx");
    EXPECT_EQ(zero.trace.mainEncDefault, "OT1");
    EXPECT_EQ(zero.pass.fdnames, QStringList({"ot1pplx"})); // package "File:" lines add nothing
    EXPECT_TRUE(zero.lookedUp.isEmpty());
    EXPECT_FALSE(zero.trace.showsearch);

    const Analysed t1 = analyse(2, traceFixture("pazo-pass2-t1"), 0, zero.trace);
    EXPECT_EQ(t1.trace.reportrows.mid(7),
              QStringList({"Checking for encoding: T1",
                           "  Font is available in encoding T1 (File t1pplx.fd)",
                           "  Characters in T1/pplx resolve to glyphs from the font file(s): ",
                           "    uplr8a.pfb", kEmpty}));

    // Debian's TeX Live has no ly1enc.def: the LY1 run dies before its
    // \message lines; the rows name the forced encoding and say once that it
    // is not installed.
    const Analysed ly1 = analyse(3, traceFixture("pazo-pass3-ly1"), 1, zero.trace);
    EXPECT_EQ(ly1.trace.reportrows.mid(7),
              QStringList({"Checking for encoding: LY1",
                           "  Encoding LY1 is not installed (no file ly1enc.def).", kEmpty}));
    EXPECT_TRUE(ly1.trace.showsearch);
    EXPECT_TRUE(ly1.trace.problemfiles.isEmpty());
}

TEST(TraceAnalysis, AnErrorTeXBrokeOverLinesIsReadWhole)
{
    // TeX broke the "!" line of this recorded log at 79 characters; the line
    // after it is part of the message, the one after that is not.
    const Analysed a = analyse(2, traceFixture("long-error"), 1, afterPassZero("pplx", "OT1"));
    EXPECT_TRUE(a.pass.fatal);
    EXPECT_EQ(a.pass.fatalmsg, "Fatal error! Message returned:\nLaTeX Error: File "
                               "`fontswithaverylongnamethatnobodyhaswrittenyetforthetracertests"
                               ".sty' not found.");
    EXPECT_EQ(a.trace.reportrows.mid(2, 1), QStringList({a.pass.fatalmsg}));
}

TEST(TraceAnalysis, PassZeroWithoutEncodingStopsTheTraceNamingTheMetricFile)
{
    // TeX broke "Metric (TFM) file not found" over two lines of this log.
    const Analysed a = analyse(0, traceFixture("tfm-missing-pass0"), 1);
    EXPECT_EQ(a.trace.reportrows,
              QStringList({"With no encoding specified, a serious error occurred while the sty "
                           "file was being processed.",
                           "Most likely, a tfm file was not found.",
                           "Metric (TFM) file not found: OT1/zzz/m/n/10"}));
    EXPECT_EQ(a.trace.problemfiles, QStringList({"zzzr7t.tfm"}));
    EXPECT_TRUE(a.trace.stoptrace);
    EXPECT_TRUE(a.trace.showsearch);

    // Without a "! Font" message: the two rows only, and no search.
    const Analysed bare = analyse(0, "! Emergency stop.\n==> Fatal error occurred", 1);
    EXPECT_EQ(bare.trace.reportrows.size(), 2);
    EXPECT_TRUE(bare.trace.stoptrace);
    EXPECT_FALSE(bare.trace.showsearch);

    // A later pass without an encoding goes on as usual.
    EXPECT_FALSE(analyse(1, "nothing", 0, afterPassZero("pplx", "T1")).trace.stoptrace);
}

TEST(TraceAnalysis, FatalRunsGiveTheirMessageAndProblemFile)
{
    struct Case {
        const char* fixture;
        QString message;
        QString problem;
    };
    const QList<Case> cases = {
        {"pfb-missing",
         "Fatal error! Message returned:\npdflatex (file zzzz.pfb): cannot open Type 1 font file "
         "for reading",
         "zzzz.pfb"},
        {"enc-missing",
         "Fatal error! Message returned:\npdflatex (file zz.enc): cannot open encoding file for "
         "reading",
         "zz.enc"},
        {"font-not-found",
         "Fatal error! Message returned:\npdflatex (file pplr8r): Font pplr8r at 600 not "
         "found\nThere is either a missing .vf, or no font entry in pdftex.map.",
         "pplr8r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const Analysed a = analyse(0, traceFixture(c.fixture), 1, {}, false, {"ot1cmr.fd"});
        ASSERT_GE(a.trace.reportrows.size(), 4);
        EXPECT_EQ(a.trace.reportrows.mid(4),
                  QStringList({c.message, "  Problem file: " + c.problem, kEmpty}));
        EXPECT_EQ(a.trace.problemfiles, QStringList({c.problem}));
        EXPECT_TRUE(a.trace.showsearch);
    }

    // The metric file of a forced encoding: named in the fatal row, no problem file.
    const Analysed t1 =
        analyse(2, traceFixture("tfm-missing-pass2"), 1, afterPassZero("zzz", "OT1"));
    EXPECT_EQ(t1.trace.reportrows,
              QStringList({"Checking for encoding: T1",
                           "  Font is not available in encoding T1 (No file t1zzz.fd)",
                           "  Fatal error! TFM file not found: zzzr8t.tfm", kEmpty}));
    EXPECT_TRUE(t1.trace.problemfiles.isEmpty());
}

TEST(TraceAnalysis, ProblemFilesAreKeptOnceOverPasses)
{
    TraceState trace = analyse(0, traceFixture("pfb-missing"), 1).trace;
    trace = analyse(1, traceFixture("pfb-missing"), 1, trace).trace;
    trace = analyse(2, traceFixture("enc-missing"), 1, trace).trace;
    EXPECT_EQ(trace.problemfiles, QStringList({"zzzz.pfb", "zz.enc"}));

    // A pdfTeX error without "(file": no problem file, but the search is offered.
    const Analysed a = analyse(
        0, defaultsLog("ptm", "T1") + "!pdfTeX error: pdflatex: something broke\n ==> Fatal error",
        1);
    EXPECT_EQ(a.trace.reportrows.mid(4), QStringList({"Fatal error! Message returned:\n", kEmpty}));
    EXPECT_TRUE(a.trace.problemfiles.isEmpty());
    EXPECT_TRUE(a.trace.showsearch);
}

TEST(TraceAnalysis, FontDefinitionFileLookup)
{
    // A "File:" line names it, whatever the case; no question to TeX then.
    const Analysed listed =
        analyse(0, "File: T1PPL.fd 2004/09/06 font definitions\n" + defaultsLog("ppl", "T1"), 0);
    EXPECT_EQ(listed.pass.fdfile, "T1PPL");
    EXPECT_EQ(listed.trace.reportrows.at(3), "  Font definition file t1ppl.fd was found");
    EXPECT_TRUE(listed.lookedUp.isEmpty());

    // A family other than Computer Modern is not asked for.
    const Analysed ptm = analyse(0, defaultsLog("ptm", "T1"), 0, {}, false, {"t1ptm.fd"});
    EXPECT_TRUE(ptm.lookedUp.isEmpty());
    EXPECT_EQ(ptm.trace.reportrows.at(3), "  Font definition file t1ptm.fd was not found: default "
                                          "fonts being substituted.");

    // Computer Modern's definitions are preloaded: kpsewhich decides.
    const Analysed cmr =
        analyse(1, defaultsLog("cmr", "OT1"), 0, afterPassZero("cmr", "T1"), false, {"ot1cmr.fd"});
    EXPECT_EQ(cmr.lookedUp, QStringList({"ot1cmr.fd"}));
    EXPECT_EQ(cmr.trace.reportrows.at(1), "  Font is available in encoding OT1 (File ot1cmr.fd)");
    const Analysed missing = analyse(1, defaultsLog("cmx", "OT1"), 0, afterPassZero("cmr", "T1"));
    EXPECT_EQ(missing.trace.reportrows.at(1),
              "  Font is not available in encoding OT1 (No file ot1cmx.fd)");
}

TEST(TraceAnalysis, DefaultLinesAndShapeRows)
{
    // The value stops at the first blank, or takes the rest of the line; the
    // last line of a key wins.
    const QString log = "xxxxxxxx--rmdefault=cmr \nxxxxxxxx--rmdefault=pplx\n"
                        "XXXXXXXX--ENCODINGDEFAULT=T1 ^^J\n"
                        "xxxxxxxx--seriesdefault=m \nxxxxxxxx--bfdefault=bx \n"
                        "xxxxxxxx--itdefault=it \nxxxxxxxx--scdefault=sc \n"
                        "xxxxxxxx--sldefault=sl \nxxxxxxxx--shapedefault=n \n";
    const Analysed a = analyse(0, log, 0, {}, true);
    EXPECT_EQ(a.pass.defaults.rm, "pplx");
    EXPECT_EQ(a.pass.defaults.enc, "T1");
    EXPECT_EQ(a.trace.reportrows.mid(4, 6),
              QStringList({"  series default=m", "  boldface default=bx", "  italic default=it",
                           "  smallcaps default=sc", "  slanted default=sl", "  shape default=n"}));
    // Not ticked: no shape rows.
    EXPECT_EQ(analyse(0, log, 0).trace.reportrows.at(4),
              "  Characters in T1/pplx resolve to glyphs from the font file(s): ");
}

TEST(TraceAnalysis, StatisticsScan)
{
    struct Case {
        const char* name;
        QString log;
        int runcode;
        QStringList rows; // after "Characters in"
    };
    const QString stack = " 1i,2n stack positions out of 10000i\n";
    const QList<Case> cases = {
        {"two font files, one broken over lines",
         stack + "{/a/8r.enc}</usr/share/fonts/a.pf\nb>"
                 "<</x/y/b.pfb>>\nOutput written",
         0,
         {"    a.pfb", "    b.pfb"}},
        {"pdfTeX error after the statistics",
         stack + "</a/a.pfb>!pdfTeX error: x\n ==> end",
         0,
         {}},
        {"no statistics", "<not/a.pfb>", 0, {}},
        {"failed without a fatal error", stack + "</a/a.pfb>", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Analysed a =
            analyse(1, defaultsLog("pplx", "OT1") + c.log, c.runcode, afterPassZero("pplx", "T1"));
        EXPECT_EQ(a.trace.reportrows.mid(3), c.rows + QStringList{kEmpty});
        EXPECT_FALSE(a.trace.showsearch);
    }
}

TEST(TraceAnalysis, MathPassGetsOnlyFatalRowsAndTheEmptyRow)
{
    EXPECT_EQ(analyse(4, "stack positions out of \n</a/a.pfb>", 0).trace.reportrows,
              QStringList({kEmpty}));
    EXPECT_EQ(analyse(4, traceFixture("tfm-missing-pass2"), 1).trace.reportrows,
              QStringList({"  Fatal error! TFM file not found: zzzr8t.tfm", kEmpty}));
}

} // namespace
