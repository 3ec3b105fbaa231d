// The FontName that both afm2tfm and fontinst installations put into their
// map lines, judged from the AFM file itself and from its Type 1 font: small
// copies of URW Palladio with the AFM's FontName line changed.
#include "fontnames/afmfontname.h"

#include "fontnames/fontheaders.h"
#include "platform/texname.h"
#include "tests/kit/smallurwfont.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <optional>

namespace {

TEST(AfmFontName, TheNameAsTheAfmAndItsFontHoldIt)
{
    QTemporaryDir dir;
    const QString pfb = dir.filePath("fonts/uplr8a.pfb");
    ASSERT_TRUE(writeFile(pfb, smallUrwPfb("uplr8a")));
    const QString pfa = dir.filePath("fonts/uplr8a.pfa");
    ASSERT_TRUE(writeFile(pfa, Module1::fontFileText(smallUrwPfb("uplr8a")).toLatin1()));
    const QString unnamed = dir.filePath("fonts/unnamed.pfb");
    ASSERT_TRUE(writeFile(unnamed, "%!PS-AdobeFont-1.0\n/FamilyName (X) def\n"));
    ASSERT_EQ(Module1::readhead(pfb), "URWPalladioL-Roma") << "the small font keeps its name";

    const auto notPostScript = [](const char* name) {
        return Platform::postScriptNameRefusal(QString::fromLatin1(name), "uplr8a.afm");
    };
    const auto differs = [](const QString& name, const QString& font) {
        return "The FontName \"" + name +
               "\" in uplr8a.afm differs from the FontName "
               "\"URWPalladioL-Roma\" in " +
               font + ": the font map would ask for a font that " + font +
               " does not hold. The font is not installed.";
    };
    const struct {
        const char* what;
        std::optional<QByteArray> fontName; // nullopt: no FontName line
        QString font;                       // "" for none at hand
        QString refusal;
    } cases[] = {
        {"the name the font declares", "URWPalladioL-Roma", pfb, ""},
        {"the same against the PFA form", "URWPalladioL-Roma", pfa, ""},
        {"no font at hand", "URWPalladioL-Roma", "", ""},
        {"a font that declares no name", "URWPalladioL-Roma", unnamed, ""},
        {"blanks in the name", "URW PalladioL Roman", pfb, notPostScript("URW PalladioL Roman")},
        {"a name of one word and a blank", "URWPalladioL-Roma x", "",
         notPostScript("URWPalladioL-Roma x")},
        {"no FontName line", std::nullopt, pfb, "Unable to find a FontName entry in uplr8a.afm"},
        {"an empty FontName", "", pfb, "Unable to find a FontName entry in uplr8a.afm"},
        {"a Latin-1 letter", "URWPalladioL-R\xf4ma", pfb, notPostScript("URWPalladioL-R\xf4ma")},
        {"a UTF-8 letter", "URWPalladioL-R\xc3\xb4ma", "",
         notPostScript("URWPalladioL-R\xc3\xb4ma")},
        {"a control character", "URWPalladioL-\x01Roma", "",
         notPostScript("URWPalladioL-\x01Roma")},
        {"another font's name", "URWPalladioL-Ital", pfb,
         differs("URWPalladioL-Ital", "uplr8a.pfb")},
        {"another name against the PFA", "URWPalladioL-Ital", pfa,
         differs("URWPalladioL-Ital", "uplr8a.pfa")},
        {"the name in other case", "urwpalladiol-roma", pfb,
         differs("urwpalladiol-roma", "uplr8a.pfb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString afm = dir.filePath("afm/uplr8a.afm");
        ASSERT_TRUE(writeFile(afm, smallUrwAfm("uplr8a", c.fontName)));
        EXPECT_EQ(Module1::afmFontNameRefusal(afm, c.font), c.refusal);
    }
    EXPECT_EQ(Module1::afmFontNameRefusal(dir.filePath("afm/missing.afm"), pfb),
              "Unable to find a FontName entry in missing.afm");
}

} // namespace
