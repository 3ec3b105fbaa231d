// The family map file and fd file: names, series and shapes from the Berry
// names, repetitions, and the exact texts.
#include "installers/afm2tfm/familyfiles.h"

#include "tests/fontnames/fontnamesfixture.h"
#include "tests/kit/scriptedui.h"

using namespace Afm2tfm;

namespace {

// Adds nothing to the base fixture; the separate class only gives these tests a suite name of
// their own.
class FamilyFilesTest : public FontNamesTest {};

TEST_F(FamilyFilesTest, SeriesAndShapeFromTheBerryName)
{
    // Each pair leaves off its outer braces, because it is pasted between "{" and "}" in
    // \DeclareFontShape: "b}{it" becomes {b}{it}. The letters after the first three decide:
    // "pplbi8a" gives b and it, while o and c leave the shape at n. A name with nothing after
    // those three, such as "ppl", falls back to m and n.
    const struct {
        const char* afm;
        const char* pair;
    } cases[] = {
        {"pplr8a", "m}{n"},  {"pplri8a", "m}{it"}, {"pplb8a", "b}{n"}, {"pplbi8a", "b}{it"},
        {"pplro8a", "m}{n"}, {"pplrc8a", "m}{n"},  {"ppls8a", "s}{n"}, {"pplrI8a", "m}{it"},
        {"x", "m}{n"},       {"ppl", "m}{n"},      {"hello", "l}{n"}, // h: a supplier, l: light
    };
    for (const auto& c : cases)
        EXPECT_EQ(weightShapePair(c.afm), c.pair) << c.afm;
    // The result holds zero-based positions of the repeats, not of the first occurrence, and case
    // is ignored: "M}{N" at 2 and "m}{n" at 4 both repeat position 0.
    EXPECT_EQ(repeatedPairs({"m}{n", "b}{n", "M}{N", "m}{it", "m}{n"}), QList<int>({2, 4}));
    EXPECT_TRUE(repeatedPairs({"m}{n", "m}{it"}).isEmpty());
}

TEST_F(FamilyFilesTest, FileNames)
{
    EXPECT_EQ(mapFileName("Foo Script Pro"), "FooScriptPro.map");
    EXPECT_EQ(fdFileName(Encoding::Default, "xyz"), "uxyz.fd");
    EXPECT_EQ(fdFileName(Encoding::LY1, "xyz"), "ly1xyz.fd");
    // The blanks and the line feed around the printed line are trimmed before the font file is
    // appended.
    EXPECT_EQ(mapLine("  xyzr8a Calligraphica-Regular \n", "xyzr8a"),
              "xyzr8a Calligraphica-Regular <xyzr8a.pfb");
}

// The family's folder below the supplier's; every refusal names its field,
// and the font database's "-" (no supplier) names no folder.
TEST_F(FamilyFilesTest, TheFamilyFolderAndTheRefusalsOfItsFields)
{
    ScriptedUi ui;
    EXPECT_EQ(familySubPath(" urw ", " Palladio "), "urw/Palladio");
    EXPECT_TRUE(ui.texts.isEmpty());
    // The name is quoted as it stands after trimming, so the supplier " " below is reported as "".
    const auto refusal = [](const QString& field, const QString& name) {
        return "The field \"" + field + "\" may not hold \"" + name +
               "\": it names a folder, so it must not be empty, hold \"/\" or begin with \".\" "
               "or \"-\".";
    };
    const struct {
        const char* supplier;
        const char* family;
        QString told;
    } cases[] = {
        {"-", "Fam", refusal("Supplier", "-")},
        {" ", "Fam", refusal("Supplier", "")},
        {".x", "Fam", refusal("Supplier", ".x")},
        {"urw", "a/b", refusal("Font family name", "a/b")},
        {"urw", "..", refusal("Font family name", "..")},
    };
    for (const auto& c : cases) {
        // The recorded texts pile up, so they are cleared to show that each case gives exactly one
        // message.
        ui.texts.clear();
        EXPECT_EQ(familySubPath(c.supplier, c.family), "") << c.supplier << c.family;
        EXPECT_EQ(ui.texts, QStringList{c.told});
    }
}

TEST_F(FamilyFilesTest, TheTwoTexts)
{
    FamilyFiles files;
    files.family = "Foo Script";
    files.prefix = "pxy";
    // The two lists run in parallel: entry i of maplines belongs to entry i of afms.
    files.afms = {"pxyr8a", "pxyri8a", "pxyb8a"};
    files.maplines = {"pxyr8a Foo-Regular <pxyr8a.pfb", "pxyri8a Foo-Italic <pxyri8a.pfb",
                      " <pxyb8a.pfb"}; // afm2tfm printed nothing for the last
    files.stamp = "2011-05-03 14:07:09";
    EXPECT_EQ(mapFileText(files).toStdString(), "% Created by Kernwick 2011-05-03 14:07:09\n"
                                                "pxyr8a Foo-Regular <pxyr8a.pfb\n"
                                                "pxyri8a Foo-Italic <pxyri8a.pfb\n"
                                                " <pxyb8a.pfb\n");
    // The series and shape come from the afm name, but the font after "<->" is the first word of
    // the map line. The third line starts with a blank, so its entry keeps {b}{n} and names no
    // font.
    EXPECT_EQ(fdFileText(files).toStdString(), "% Created by Kernwick [2011-05-03 14:07:09]\n"
                                               "\\ProvidesFile{upxy.fd}\n"
                                               "[ Foo Script (Unknown encoding)]\n"
                                               "\\DeclareFontFamily{U}{pxy}{}\n"
                                               "\\DeclareFontShape{U}{pxy}{m}{n}{<-> pxyr8a}{}\n"
                                               "\\DeclareFontShape{U}{pxy}{m}{it}{<-> pxyri8a}{}\n"
                                               "\\DeclareFontShape{U}{pxy}{b}{n}{<-> }{}\n"
                                               "\\endinput\n");

    // Family, prefix and stamp carry over; both lists are replaced together to stay in step.
    files.encoding = Encoding::LY1;
    files.afms = {"pxyr8a"};
    files.maplines = {"pxyr8a Foo-Regular \" TeXnANSIEncoding ReEncodeFont \" <texnansx.enc "
                      "<pxyr8a.pfb"};
    // The encoding is lower case in the file name but upper case in the declarations, and nothing
    // after the map line's first word reaches this text.
    EXPECT_EQ(fdFileText(files).toStdString(), "% Created by Kernwick [2011-05-03 14:07:09]\n"
                                               "\\ProvidesFile{ly1pxy.fd}\n"
                                               "[ Foo Script (LY1 encoding)]\n"
                                               "\\DeclareFontFamily{LY1}{pxy}{}\n"
                                               "\\DeclareFontShape{LY1}{pxy}{m}{n}{<-> pxyr8a}{}\n"
                                               "\\endinput\n");
}

} // namespace
