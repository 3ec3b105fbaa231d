// Glyph-height tracing against the installed fonts and small virtual fonts
// made for the test: the heights of installed fonts, FONTAT factors, the glyph
// a small capital sets, and the traces that fail with -1 (loops, too deep a
// chain, a font without a map line, names kpsewhich cannot find).
#include "fontnames/glyphtrace.h"
#include "platform/process.h"
#include "tests/fontnames/mapsandbox.h"
#include "tests/kit/scriptedui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <memory>

using namespace Module1;

namespace {

class GlyphTraceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_sandbox = std::make_unique<MapSandbox>();
        // The trace folders land here, so that the test sees them go.
        s_savedTmpdir = qgetenv("TMPDIR");
        s_tmp = s_sandbox->root() + "/tmp";
        QDir().mkpath(s_tmp);
        qputenv("TMPDIR", s_tmp.toLocal8Bit());
    }
    static void TearDownTestSuite()
    {
        qputenv("TMPDIR", s_savedTmpdir);
        s_sandbox.reset();
    }
    void TearDown() override
    {
        EXPECT_TRUE(QDir(s_tmp).isEmpty()) << "a trace folder was left behind";
    }

    // A virtual font in the personal tree, made by vptovf from its
    // MAPFONT blocks and CHARACTER entries.
    static void makeVirtualFont(const QString& name, const QString& body)
    {
        const QString vpl =
            s_sandbox->writeFile("vpl/" + name + ".vpl", "(DESIGNSIZE R 10.0)\n" + body.toLatin1());
        const QString tree = s_sandbox->home() + "/texmf/fonts/";
        QDir().mkpath(tree + "vf/test");
        QDir().mkpath(tree + "tfm/test");
        const Platform::ProcessResult made = Platform::runProgram(
            "vptovf", {vpl, tree + "vf/test/" + name + ".vf", tree + "tfm/test/" + name + ".tfm"});
        ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    }
    // One MAPFONT block.
    static QString mapFont(int number, const QString& font, const QString& at = {})
    {
        return QString("(MAPFONT D %1 (FONTNAME %2)%3)\n")
            .arg(number)
            .arg(font, at.isEmpty() ? QString() : " (FONTAT R " + at + ")");
    }
    // One CHARACTER entry set by a font (none: no SELECTFONT).
    static QString character(QChar c, int font = -1)
    {
        const QString select = font < 0 ? QString() : QString("(SELECTFONT D %1)").arg(font);
        return QString("(CHARACTER C %1 (CHARWD R 0.5) (MAP %2(SETCHAR C %1)))\n")
            .arg(c)
            .arg(select);
    }

    static std::unique_ptr<MapSandbox> s_sandbox;
    static QByteArray s_savedTmpdir;
    static QString s_tmp;
};

std::unique_ptr<MapSandbox> GlyphTraceTest::s_sandbox;
QByteArray GlyphTraceTest::s_savedTmpdir;
QString GlyphTraceTest::s_tmp;

TEST_F(GlyphTraceTest, InstalledFontsGiveTheHeightsOfTheirOutlines)
{
    ScriptedUi ui;
    // ptmr8t is virtual over ptmr8r, whose map line names 8r.enc and then
    // utmr8a.pfb; cmr10 is a real font. t1rawafm gives the same boxes.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"ptmr8t", "x", 450}, {"ptmr8t", "B", 662}, {"ptmr8r", "x", 450},
        {"cmr10", "x", 431},  {"cmr10", "B", 683},
    };
    for (const auto& [font, c, height] : cases)
        EXPECT_EQ(traceht(c, font), height) << font << " " << c;
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
}

TEST_F(GlyphTraceTest, FontAtFactorsScaleTheHeight)
{
    ScriptedUi ui;
    // x is set by font 1 at 0.8, B by font 0 (no SELECTFONT, no FONTAT); the
    // font has neither X nor b.
    makeVirtualFont("kwscaled", mapFont(0, "cmr10") + mapFont(1, "cmr10", "0.8") + character('B') +
                                    character('x', 1));
    // Two levels multiply: 431 * 0.8 * 0.5 = 172.4.
    makeVirtualFont("kwhalf", mapFont(0, "kwscaled", "0.5") + character('B') + character('x'));

    const std::tuple<const char*, const char*, int> cases[] = {
        {"kwscaled", "x", 345}, // 344.8, rounded
        {"kwscaled", "B", 683}, // factor 1.0
        {"kwhalf", "x", 172},   //
        {"kw\\half", "x", 172}, // a shell escape is removed first
        {"kwscaled", "X", -1},  // no entry for X
    };
    for (const auto& [font, c, height] : cases)
        EXPECT_EQ(traceht(c, font), height) << font << " " << c;
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
}

TEST_F(GlyphTraceTest, ASmallCapitalIsTheGlyphItSetsAtItsFontsScale)
{
    ScriptedUi ui;
    // x is the X of cmr10 at 0.8, as small-caps fonts make it.
    makeVirtualFont("kwsmallcaps",
                    mapFont(0, "cmr10", "0.8") + mapFont(1, "cmr10") +
                        "(CHARACTER C x (CHARWD R 0.6) (MAP (MOVERIGHT R 0.02) (SETCHAR C X)))\n"
                        "(CHARACTER C B (CHARWD R 0.7) (MAP (SELECTFONT D 1) (SETCHAR C B)))\n");
    const std::tuple<const char*, const char*, int> cases[] = {
        {"kwsmallcaps", "x", 546}, // 683 * 0.8 = 546.4
        {"kwsmallcaps", "B", 683},
        // The installed small capitals of Nimbus Sans: X is 729 high at 0.8.
        {"uhvrc7t", "x", 583},
    };
    for (const auto& [font, c, height] : cases)
        EXPECT_EQ(traceht(c, font), height) << font << " " << c;
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
}

// A font that its map line re-encodes, as the small capitals of otftotfm's
// fonts are (slot 120 holds "x.sc"): the glyph measured is the one the map
// line's encoding puts in the slot, as in the TFM that afm2tfm makes for that
// encoding. Here slot 120 holds X and slot 88 x.
TEST_F(GlyphTraceTest, AFontReencodedByItsMapLineIsMeasuredInThatEncoding)
{
    ScriptedUi ui;
    QStringList vector(256, ".notdef");
    vector[66] = "B";
    vector[88] = "x";
    vector[120] = "X";
    QByteArray enc = "% slot 120 holds a glyph of another height\n/KwscEncoding [\n";
    for (int slot = 0; slot < 256; slot += 8)
        enc += "/" + vector.mid(slot, 8).join(" /").toLatin1() + "\n";
    enc += "] def\n";
    s_sandbox->writeFile("home/texmf/fonts/enc/dvips/test/kwsc.enc", enc);
    const QString work = s_sandbox->writeFile("afm2tfm/kwsc.enc", enc).section('/', 0, -2);
    ASSERT_TRUE(QFile::copy(TexSandbox::kpsewhich({"uhvr8a.afm"}), work + "/uhvr8a.afm"));
    const Platform::ProcessResult made =
        Platform::runProgram("afm2tfm", {"uhvr8a.afm", "-p", "kwsc.enc", "kwscx.tfm"}, work);
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    const QString tfms = s_sandbox->home() + "/texmf/fonts/tfm/test/";
    QDir().mkpath(tfms);
    ASSERT_TRUE(QFile::copy(work + "/kwscx.tfm", tfms + "kwscx.tfm"));
    // afm2tfm prints the map line, "... <kwsc.enc", without the font file.
    QString mapLine;
    for (const QString& line : QString::fromLatin1(made.output).split('\n'))
        if (line.startsWith("kwscx "))
            mapLine = line + " <uhvr8a.pfb\n";
    ASSERT_TRUE(mapLine.contains("<kwsc.enc")) << made.output.toStdString();
    QFile pdftexMap(Module1::psfonts + "pdftex/updmap/pdftex.map");
    ASSERT_TRUE(pdftexMap.open(QIODevice::Append));
    pdftexMap.write(mapLine.toLatin1());
    pdftexMap.close();

    // The TFM's heights, in thousandths of the design size.
    const Platform::ProcessResult pl = Platform::runProgram("tftopl", {tfms + "kwscx.tfm"});
    const auto charht = [&pl](const char* character) {
        const QString text = QString::fromLatin1(pl.output);
        const qsizetype entry = text.indexOf(QString("(CHARACTER C ") + character + "\n");
        const qsizetype height = text.indexOf("(CHARHT R ", entry);
        return entry < 0 || height < 0
                   ? -1
                   : int(std::lround(text.mid(height + 10).section(')', 0, 0).toDouble() * 1000));
    };
    ASSERT_EQ(charht("x"), 729) << "slot 120 holds the X of Nimbus Sans";
    EXPECT_EQ(traceht("x", "kwscx"), charht("x"));
    EXPECT_EQ(traceht("B", "kwscx"), charht("B"));
    EXPECT_EQ(traceht("X", "kwscx"), 524) << "the x of slot 88";

    // Without the encoding file, or with a slot it leaves empty, there is no
    // glyph to measure. TrueType fonts are re-encoded by glyph names too.
    const QString folder = s_sandbox->root() + "/measure";
    QDir().mkpath(folder);
    EXPECT_EQ(getdimen("uhvr8a.pfb", "x", folder, "kwnone.enc"), -1);
    EXPECT_EQ(getdimen("uhvr8a.pfb", "a", folder, "kwsc.enc"), -1);
    s_sandbox->writeFile("home/texmf/fonts/truetype/test/kwsansenc.ttf", [] {
        QFile font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        return font.open(QIODevice::ReadOnly) ? font.readAll() : QByteArray();
    }());
    EXPECT_EQ(getdimen("kwsansenc.ttf", "x", folder, "kwsc.enc"), 729);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
}

// A TrueType font that its map line re-encodes with an encoding holding no x
// and no B (as TS1 does): the slots are empty (".notdef"), and the box that
// the font shows for a missing character is no height of x or B.
TEST_F(GlyphTraceTest, AnEmptySlotOfTheMapLinesEncodingIsUnknown)
{
    ScriptedUi ui;
    QStringList vector(256, ".notdef");
    vector[88] = "x"; // one slot that holds a glyph, to show the line is read
    QByteArray enc = "/KwtsEncoding [\n";
    for (int slot = 0; slot < 256; slot += 8)
        enc += "/" + vector.mid(slot, 8).join(" /").toLatin1() + "\n";
    enc += "] def\n";
    s_sandbox->writeFile("home/texmf/fonts/enc/dvips/test/kwts.enc", enc);
    s_sandbox->writeFile("home/texmf/fonts/truetype/test/kwsansts.ttf", [] {
        QFile font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        return font.open(QIODevice::ReadOnly) ? font.readAll() : QByteArray();
    }());
    QFile cmr10(TexSandbox::kpsewhich({"cmr10.tfm"}));
    ASSERT_TRUE(cmr10.open(QIODevice::ReadOnly));
    s_sandbox->writeFile("home/texmf/fonts/tfm/test/kwsansts.tfm", cmr10.readAll());
    QFile pdftexMap(Module1::psfonts + "pdftex/updmap/pdftex.map");
    ASSERT_TRUE(pdftexMap.open(QIODevice::Append));
    pdftexMap.write("kwsansts <kwts.enc <kwsansts.ttf\n");
    pdftexMap.close();

    const std::tuple<const char*, int> cases[] = {{"x", -1}, {"B", -1}, {"X", 546}};
    for (const auto& [c, height] : cases)
        EXPECT_EQ(traceht(c, "kwsansts"), height) << c;
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
}

TEST_F(GlyphTraceTest, TracesThatCannotEndGiveMinusOneSilently)
{
    ScriptedUi ui;
    makeVirtualFont("kwself", mapFont(0, "kwself") + character('x'));
    makeVirtualFont("kwping", mapFont(0, "kwpong") + character('x'));
    makeVirtualFont("kwpong", mapFont(0, "kwping", "0.5") + character('x'));
    // A METAFONT font: a TFM that pdftex.map does not name.
    QFile cmr10(TexSandbox::kpsewhich({"cmr10.tfm"}));
    ASSERT_TRUE(cmr10.open(QIODevice::ReadOnly));
    s_sandbox->writeFile("home/texmf/fonts/tfm/test/kwmfonly.tfm", cmr10.readAll());
    makeVirtualFont("kwlost", mapFont(0, "kwmfonly", "0.4") + character('x'));

    for (const char* font : {"kwself", "kwping", "kwmfonly", "kwlost"})
        EXPECT_EQ(traceht("x", font), -1) << font;
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
}

TEST_F(GlyphTraceTest, AChainOfVirtualFontsEndsAtItsBound)
{
    ScriptedUi ui;
    // kwdeep1 -> kwdeep2 -> ... -> kwdeep33 -> cmr10: one level too many.
    const int levels = kMaxVirtualFontLevels + 1;
    for (int i = 1; i <= levels; ++i) {
        const QString next = i == levels ? QString("cmr10") : "kwdeep" + QString::number(i + 1);
        makeVirtualFont("kwdeep" + QString::number(i), mapFont(0, next) + character('x'));
    }
    EXPECT_EQ(traceht("x", "kwdeep2"), 431);
    EXPECT_EQ(traceht("x", "kwdeep1"), -1);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
}

TEST_F(GlyphTraceTest, MissingMetricFilesAreReported)
{
    ScriptedUi ui;
    s_sandbox->writeFile("home/texmf/fonts/vf/test/kwvfonly.vf", "");
    EXPECT_EQ(traceht("x", "kwnothing"), -1);
    EXPECT_EQ(traceht("x", "kwvfonly"), -1);
    EXPECT_EQ(ui.texts, QStringList({"No tfm or vf found for kwnothing",
                                     "Found kwvfonly.vf but no corresponding tfm"}));
}

TEST_F(GlyphTraceTest, OutlineFontsThatCannotBeMeasured)
{
    ScriptedUi ui;
    const QString folder = s_sandbox->root() + "/measure";
    QDir().mkpath(folder);
    EXPECT_EQ(getdimen("cmr10.pfb", "x", folder), 431);
    EXPECT_EQ(getdimen("cmr10.tfm", "x", folder), -1);  // not an outline font
    EXPECT_EQ(getdimen("kwnone.pfb", "x", folder), -1); // not in the trees
    // ttf2afm leaves every glyph unencoded: no glyph has code 120.
    s_sandbox->writeFile("home/texmf/fonts/truetype/test/kwsans.ttf", [] {
        QFile font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        return font.open(QIODevice::ReadOnly) ? font.readAll() : QByteArray();
    }());
    EXPECT_EQ(getdimen("kwsans.ttf", "x", folder), -1);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
}

} // namespace
