// The FontName that afm2tfm and fontinst installations put into their map
// lines, judged from the AFM file as each tool reads it and from its Type 1
// font: small copies of URW Palladio with the AFM's FontName line changed,
// and Latin Modern's AFM with every kind of line end.
#include "fontnames/afmfontname.h"

#include "fontnames/fontheaders.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/texname.h"
#include "tests/kit/smallurwfont.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using Module1::AfmReader;

QByteArray fontNameLine(const QByteArray& name)
{
    return "FontName " + name + '\n';
}

TEST(AfmFontName, TheNameAsTheAfmAndItsFontHoldIt)
{
    QTemporaryDir dir;
    const QString pfb = dir.filePath("fonts/uplr8a.pfb");
    ASSERT_TRUE(writeFile(pfb, smallUrwPfb("uplr8a")));
    const QString pfa = dir.filePath("fonts/uplr8a.pfa");
    ASSERT_TRUE(writeFile(pfa, Module1::fontFileText(smallUrwPfb("uplr8a")).toLatin1()));
    // Its /FontName past line 51 of the clear part, behind an encoding vector.
    const QString late = dir.filePath("fonts/late/uplr8a.pfb");
    ASSERT_TRUE(writeFile(late, smallUrwPfb("uplr8a", 80)));
    const QString unnamed = dir.filePath("fonts/unnamed.pfb");
    ASSERT_TRUE(writeFile(unnamed, "%!PS-AdobeFont-1.0\n/FamilyName (X) def\n"));
    ASSERT_EQ(Module1::readhead(pfb), "URWPalladioL-Roma") << "the small font keeps its name";

    const auto notPostScript = [](const QString& name) {
        return Platform::postScriptNameRefusal(name, "uplr8a.afm");
    };
    const auto differs = [](const QString& name, const QString& font) {
        return "The FontName \"" + name +
               "\" in uplr8a.afm differs from the FontName "
               "\"URWPalladioL-Roma\" in " +
               font + ": the font map would ask for a font that " + font +
               " does not hold. The font is not installed.";
    };
    const auto twoFonts = [](const QString& names) {
        return "The FontName lines of uplr8a.afm name more than one font: " + names +
               ". The font map would take the last of them, whichever font the metrics "
               "describe. The font is not installed.";
    };
    const QString none = "Unable to find a FontName entry in uplr8a.afm";
    QByteArray comments;
    for (int i = 0; i < 50; ++i)
        comments += "Comment " + QByteArray::number(i) + '\n';
    const QByteArray roman = fontNameLine("URWPalladioL-Roma");
    const struct {
        const char* what;
        QByteArray lines; // in place of the AFM's FontName line
        QString font;     // "" for none at hand
        QString afm2tfm;  // the refusal when afm2tfm reads the AFM
        QString fontinst; // when fontinst does
    } cases[] = {
        {"the name the font declares", roman, pfb, "", ""},
        {"the same against the PFA form", roman, pfa, "", ""},
        {"a font whose /FontName stands late", roman, late, "", ""},
        {"no font at hand", roman, "", "", ""},
        {"a font that declares no name", roman, unnamed, "", ""},
        {"the same name twice", roman + roman, pfb, "", ""},
        {"past line 51", comments + roman, pfb, "", ""},
        {"separated by a tab", "FontName\tURWPalladioL-Roma\n", pfb, "", ""},
        // afm2tfm reads a key only at the start of its line.
        {"indented", "  FontName URWPalladioL-Roma\n", pfb, none, ""},
        {"indented by a tab", "\tFontName URWPalladioL-Roma\n", pfb, none, ""},
        {"a second name", roman + fontNameLine("URWPalladioL-Bold"), pfb,
         twoFonts("\"URWPalladioL-Roma\", \"URWPalladioL-Bold\""),
         twoFonts("\"URWPalladioL-Roma\", \"URWPalladioL-Bold\"")},
        {"a second, indented name", roman + " FontName URWPalladioL-Bold\n", pfb, "",
         twoFonts("\"URWPalladioL-Roma\", \"URWPalladioL-Bold\"")},
        // Past EndFontMetrics only afm2tfm reads on.
        {"a second name after the end", roman + "EndFontMetrics\nFontName URWPalladioL-Bold\n", pfb,
         twoFonts("\"URWPalladioL-Roma\", \"URWPalladioL-Bold\""), ""},
        {"a second, empty one", roman + "FontName\n", pfb, twoFonts("\"URWPalladioL-Roma\", \"\""),
         twoFonts("\"URWPalladioL-Roma\", \"\"")},
        {"blanks in the name", fontNameLine("URW PalladioL Roman"), pfb,
         notPostScript("URW PalladioL Roman"), notPostScript("URW PalladioL Roman")},
        {"a name of one word and a blank", fontNameLine("URWPalladioL-Roma x"), "",
         notPostScript("URWPalladioL-Roma x"), notPostScript("URWPalladioL-Roma x")},
        {"no FontName line", "", pfb, none, none},
        {"an empty FontName", fontNameLine(""), pfb, none, none},
        {"the key in other case", "fontname URWPalladioL-Roma\n", pfb, none, none},
        {"a Latin-1 letter", fontNameLine("URWPalladioL-R\xf4ma"), pfb,
         notPostScript(QString::fromLatin1("URWPalladioL-R\xf4ma")),
         notPostScript(QString::fromLatin1("URWPalladioL-R\xf4ma"))},
        // Shown as the file holds it, not as Latin-1.
        {"a UTF-8 letter", fontNameLine("URWAntiqu\xc3\xa4"), "",
         notPostScript(QString::fromUtf8("URWAntiqu\xc3\xa4")),
         notPostScript(QString::fromUtf8("URWAntiqu\xc3\xa4"))},
        {"a control character", fontNameLine("URWPalladioL-\x01Roma"), "",
         notPostScript("URWPalladioL-\x01Roma"), notPostScript("URWPalladioL-\x01Roma")},
        {"another font's name", fontNameLine("URWPalladioL-Ital"), pfb,
         differs("URWPalladioL-Ital", "uplr8a.pfb"), differs("URWPalladioL-Ital", "uplr8a.pfb")},
        {"another name against the PFA", fontNameLine("URWPalladioL-Ital"), pfa,
         differs("URWPalladioL-Ital", "uplr8a.pfa"), differs("URWPalladioL-Ital", "uplr8a.pfa")},
        {"another name against a late /FontName", fontNameLine("URWPalladioL-Ital"), late,
         differs("URWPalladioL-Ital", "uplr8a.pfb"), differs("URWPalladioL-Ital", "uplr8a.pfb")},
        {"the name in other case", fontNameLine("urwpalladiol-roma"), pfb,
         differs("urwpalladiol-roma", "uplr8a.pfb"), differs("urwpalladiol-roma", "uplr8a.pfb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString afm = dir.filePath("afm/uplr8a.afm");
        ASSERT_TRUE(writeFile(afm, smallUrwAfmWithLines("uplr8a", c.lines)));
        EXPECT_EQ(Module1::afmFontNameRefusal(afm, AfmReader::Afm2tfm, c.font), c.afm2tfm);
        EXPECT_EQ(Module1::afmFontNameRefusal(afm, AfmReader::Fontinst, c.font), c.fontinst);
    }
    for (const AfmReader reader : {AfmReader::Afm2tfm, AfmReader::Fontinst})
        EXPECT_EQ(Module1::afmFontNameRefusal(dir.filePath("afm/missing.afm"), reader, pfb),
                  "Unable to find a FontName entry in missing.afm");
}

// Debian's Latin Modern AFM with its lines ended as a classic Mac, Unix or DOS
// ends them, or mixed: the real afm2tfm names the font LMRoman10-Regular in
// every case, and so does the name taken for the map, which no case refuses.
TEST(AfmFontName, TheLatinModernAfmWithEveryLineEndIsNamedAsAfm2tfmNamesIt)
{
    QTemporaryDir dir;
    const QString pfb = TexSandbox::kpsewhich({"lmr10.pfb"});
    QFile original(TexSandbox::kpsewhich({"lmr10.afm"}));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << "lmodern's lmr10.afm is not installed";
    const QByteArrayList lines = original.readAll().replace("\r\n", "\n").split('\n');
    ASSERT_GT(lines.size(), 100);
    const struct {
        const char* what;
        QByteArrayList ends; // taken in turn, one for each line
    } cases[] = {
        {"LF", {"\n"}}, {"CR LF", {"\r\n"}}, {"CR", {"\r"}}, {"mixed", {"\r", "\n", "\r\n"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray text;
        for (qsizetype i = 0; i < lines.size(); ++i)
            text += lines[i] + c.ends[i % c.ends.size()];
        const QString afm = dir.filePath(QString("%1/lmr10.afm").arg(c.what));
        ASSERT_TRUE(writeFile(afm, text));
        // afm2tfm answers with the TFM's name and the font's.
        const Platform::ProcessResult run = Platform::runProgram(
            Platform::texProgram("afm2tfm"), {"lmr10.afm"}, QFileInfo(afm).path());
        ASSERT_EQ(run.exitCode, 0) << run.output.constData();
        EXPECT_EQ(run.output.trimmed(), "lmr10 LMRoman10-Regular");
        EXPECT_EQ(Module1::afmFontNames(afm, AfmReader::Afm2tfm),
                  QList<QByteArray>{"LMRoman10-Regular"});
        EXPECT_EQ(Module1::afmFontNameRefusal(afm, AfmReader::Afm2tfm, pfb), "");
        EXPECT_EQ(Module1::afmFontNameRefusal(afm, AfmReader::Fontinst, pfb), "");
    }
}

} // namespace
