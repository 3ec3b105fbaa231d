// The stand-in MathTime tree and the support files in a sandbox TEXMFHOME:
// kpsewhich finds the package and the fonts, a driver of the build's shape
// runs through tex and vptovf with the adjustment header, and the glyph
// documents give one page per glyph row and two per measuring pair.
#include "core/tfmworkfiles.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/kit/mathtimestandin.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

class StandInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        texmf = MathTimeStandIn::sandboxTexmfHome();
        ASSERT_TRUE(texmf.startsWith(sandbox.root())) << texmf.toStdString();
        QString error;
        ASSERT_TRUE(MathTimeStandIn::install(texmf, MathTimeStandIn::FontSet::Lite, &error))
            << error.toStdString();
        ASSERT_TRUE(MathTimeStandIn::installSupportTree(texmf));
        work = sandbox.root() + "/jobs/work";
        ASSERT_TRUE(QDir().mkpath(work));
    }

    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    Platform::ProcessResult run(const QString& program, const QStringList& arguments)
    {
        return Platform::runProgram(Platform::texProgram(program), arguments, work, 120000);
    }

    // An adjustment file as the build writes it: the header, the kern command,
    // the shift lines, the skew lines, "\endmetrics" without a line end.
    void writeAdjustments(const QString& name, const char* skewPartner, const QByteArray& shifts)
    {
        const QByteArray header = readAll(Platform::appFolder() + "/kwkheader.mtx");
        ASSERT_TRUE(header.endsWith('\n'));
        ASSERT_TRUE(writeFile(work + '/' + name, header +
                                                     "\\setcommand\\skewkern#1#2{\\resetkern{#1}{" +
                                                     skewPartner + "}{#2}}\n\n" + shifts +
                                                     "\n\\skewkern{A}{30}\n" + "\\endmetrics"));
    }

    // The two fonts of a MathTime job for ppl, built from a driver of the
    // build's shape; A and v shifted in the italic, A in the bold.
    void buildPplFonts()
    {
        for (const QString font : {"pplri8t", "pplr8t", "pplb8t"}) {
            ASSERT_TRUE(TfmWorkFiles::fetch(work, font, ".tfm"));
            ASSERT_EQ(TfmWorkFiles::makePl(work, font).exitCode, 0);
        }
        writeAdjustments("adjustmentsI.mtx", "hyphen",
                         "\\shiftglyph{A}{50}{50}{0}\n\\shiftglyph{v}{10}{-20}{5}\n");
        writeAdjustments("adjustmentsB.mtx", "space", "\\shiftglyph{A}{50}{50}{0}\n");
        ASSERT_TRUE(writeFile(work + "/zmt2ppl-drv.tex", R"(% driver file created by Kernwick
\input fontinst.sty

\needsfontinstversion{1.933}

\installfonts
\installfamily{LMP1}{zpplmt}{\skewchar\font=45}
\installfamily{U}{zpplmt}{\skewchar\font=32}
\installfont{zpplmtmit}
   {mt2mitx scaled 1000,unsetalfnov,kernoff,%
  pplri8t encoding t1,%
  unsetnum,% 
  pplr8t encoding t1,%
 kernon,adjustmentsI}
  {mt2mi}{LMP1}{zpplmt}{m}{it}{}
\installfont{zpplmtmbt}
  {mt2mbt scaled 1000,unsetalf,%
unsetnum,%
 kernoff,%
  pplb8t encoding t1,kernon,adjustmentsB}
  {mt2mb}{U}{zpplmt}{b}{n}{}
\endinstallfonts

\bye
)"));
        const Platform::ProcessResult tex = run("tex", {"zmt2ppl-drv.tex"});
        ASSERT_EQ(tex.exitCode, 0) << tex.output.right(2000).toStdString();
        for (const QString font : {"zpplmtmit", "zpplmtmbt"}) {
            const Platform::ProcessResult vptovf = run("vptovf", {font, font, font});
            ASSERT_EQ(vptovf.exitCode, 0) << vptovf.output.toStdString();
        }
    }

    // The number of pages latex wrote for a document that inputs file.
    int pagesOf(const QString& document, const QString& file)
    {
        EXPECT_TRUE(writeFile(work + '/' + document + ".tex",
                              "\\def\\xxxxxx{zpplmt}\n\\input " + file.toUtf8() + "\n"));
        const Platform::ProcessResult latex = run("latex", {document});
        EXPECT_EQ(latex.exitCode, 0) << latex.output.right(2000).toStdString();
        static const QRegularExpression written(R"(Output written on \S+ \((\d+) pages?)");
        return written.match(QString::fromLocal8Bit(latex.output)).captured(1).toInt();
    }

    // The property list of character code in a VPL: the text of its block.
    static QString characterBlock(const QByteArray& vpl, int code)
    {
        const QString text = QString::fromLatin1(vpl);
        const QString marker = QString("(CHARACTER D %1 ").arg(code);
        const qsizetype start = text.indexOf(marker);
        return start < 0 ? QString()
                         : text.mid(start, text.indexOf("(CHARACTER", start + 1) - start);
    }

    TexSandbox sandbox{false};
    QString texmf;
    QString work;
};

TEST_F(StandInTest, KpsewhichFindsThePackageAndBothFontsInThePersonalTree)
{
    const QStringList found =
        TexSandbox::kpsewhich({"mtpro2.sty", "mt2mitx.tfm", "mt2mbt.tfm"}).split('\n');
    ASSERT_EQ(found.size(), 3) << found.join(' ').toStdString();
    for (const QString& path : found)
        EXPECT_TRUE(path.startsWith(texmf)) << path.toStdString();
    EXPECT_EQ(TexSandbox::kpsewhich({"mt2mbt.pfb"}), "") << "the Lite set";
    ASSERT_TRUE(MathTimeStandIn::install(texmf, MathTimeStandIn::FontSet::Full));
    EXPECT_TRUE(TexSandbox::kpsewhich({"mt2mbt.pfb"}).startsWith(texmf));
}

TEST_F(StandInTest, ADriverOfTheBuildsShapeRunsAndTheHeaderShiftsTheGlyphs)
{
    ASSERT_NO_FATAL_FAILURE(buildPplFonts());
    for (const QString file : {"zpplmtmit.vf", "zpplmtmit.tfm", "zpplmtmbt.vf", "zpplmtmbt.tfm"})
        EXPECT_TRUE(QFile::exists(work + '/' + file)) << file.toStdString();

    // pplri8t's A: advance 722, no italic correction; \shiftglyph{A}{50}{50}{0}
    // moves the ink by 50, widens by 50 + 0 and adds 50 - 0 of italic correction.
    const QByteArray italic = readAll(work + "/zpplmtmit.vpl");
    const QString a = characterBlock(italic, 65);
    EXPECT_TRUE(a.contains("(CHARWD R 0.772)")) << a.toStdString();
    EXPECT_TRUE(a.contains("(CHARIC R 0.050)")) << a.toStdString();
    EXPECT_TRUE(a.contains("(MOVERIGHT R 0.05)")) << a.toStdString();
    // v kept from the stand-in (unsetalfnov): cmmi10's v, 485 wide with 36 of
    // italic correction, shifted by \shiftglyph{v}{10}{-20}{5}.
    const QString v = characterBlock(italic, 118);
    EXPECT_TRUE(v.contains("mt2mitx")) << v.toStdString();
    EXPECT_TRUE(v.contains("(CHARWD R 0.5)")) << v.toStdString();
    EXPECT_TRUE(v.contains("(CHARIC R 0.011)")) << v.toStdString();
    // The dotless letters come from the stand-in at 123 and 124.
    EXPECT_FALSE(characterBlock(italic, 123).isEmpty());
    EXPECT_FALSE(characterBlock(italic, 124).isEmpty());
    EXPECT_TRUE(characterBlock(readAll(work + "/zpplmtmbt.vpl"), 65).contains("(CHARWD R 0.828)"));
}

TEST_F(StandInTest, TheGlyphDocumentsGiveAPagePerRowAndTwoPerMeasuringPair)
{
    ASSERT_NO_FATAL_FAILURE(buildPplFonts());
    EXPECT_EQ(pagesOf("gl", "genzmtglyphs.tex"), 106);
    EXPECT_EQ(pagesOf("glt", "genzmtglyphsB.tex"), 212);
}

TEST_F(StandInTest, TheTestSheetTypesetsWithTheRewrittenPackage)
{
    ASSERT_NO_FATAL_FAILURE(buildPplFonts());
    QByteArray package = MathTimeStandIn::packageText();
    package.replace("{mtpro2}", "{zpplmt}");
    package.replace("<-> mt2mitx}", "<-> zpplmtmit}");
    package.replace("<-> mt2mbt}", "<-> zpplmtmbt}");
    ASSERT_TRUE(writeFile(work + "/zpplmt.sty", package));
    EXPECT_GE(pagesOf("glyphtest", "mt2testfile.tex"), 1);
}

} // namespace
