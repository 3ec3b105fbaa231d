// The dropped folder: which files are taken, how fonts and metrics pair, the
// one-prefix rule and the family names of the AFM files.
#include "installers/afm2tfm/fontfolder.h"

#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Afm2tfm;

namespace {

// Name order here goes by character code, so the capitals of XYZB8A.AFM come before xyzr8a.afm,
// and .pfa before .pfb. Extensions match in any letter case; subfolders and x.pfb.bak are passed
// over.
TEST(FontFolder, TakesTheTopLevelFontFilesInNameOrder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("fonts");
    for (const char* name : {"xyzr8a.pfb", "XYZB8A.AFM", "xyzr8a.afm", "xyzr8a.pfa", "readme.txt",
                             "sub/xyzi8a.afm", "x.pfb.bak"})
        writeFile(folder + "/" + name);
    const FontFolder fonts = scanFontFolder(folder);
    EXPECT_EQ(fonts.fontfilename,
              QStringList({"XYZB8A.AFM", "xyzr8a.afm", "xyzr8a.pfa", "xyzr8a.pfb"}));
    // Paths run parallel to the names: entry 1 of both lists is the same file.
    EXPECT_EQ(fonts.fontfilepath.value(1), folder + "/xyzr8a.afm");
    EXPECT_EQ(fonts.afmlist, QStringList({"XYZB8A", "xyzr8a"}));
    EXPECT_EQ(fonts.afmpaths, QStringList({folder + "/XYZB8A.AFM", folder + "/xyzr8a.afm"}));
    // A font present as both PFA and PFB is listed twice, since the list has one entry per file.
    EXPECT_EQ(fonts.pflist, QStringList({"xyzr8a", "xyzr8a"}));
    // The lookup ignores letter case but needs the whole name; -1 means not found.
    EXPECT_EQ(indexOfName(fonts.afmlist, "xyzb8a"), 0);
    EXPECT_EQ(indexOfName(fonts.afmlist, "xyz"), -1);
}

// The flags given to metricsWithoutFonts run parallel to afmlist and tell which fonts are
// installed. xyzr8a has a false flag, yet draws no message because XYZR8A is in pflist.
TEST(FontFolder, PairsFontsWithMetrics)
{
    FontFolder fonts;
    fonts.afmlist = {"xyzr8a", "xyzb8a", "xyzi8a"};
    fonts.pflist = {"XYZR8A", "abc", "def"};
    EXPECT_EQ(fontsWithoutMetrics(fonts),
              QStringList({"No afm corresponding to abc.pf*", "No afm corresponding to def.pf*"}));
    // xyzb8a's PFB is installed; xyzi8a has none anywhere.
    EXPECT_EQ(metricsWithoutFonts(fonts, {false, true, false}),
              QStringList({"No pfb/pfa corresponding to xyzi8a.afm either in current folder or "
                           "installed."}));
    EXPECT_TRUE(metricsWithoutFonts(fonts, {true, true, true}).isEmpty());
}

TEST(FontFolder, OnePrefix)
{
    // The prefix is the first three characters, compared without regard to case; an empty list is
    // no conflict.
    EXPECT_EQ(prefixRefusal({"XYZR8A", "xyzb8a", "xyz"}), "");
    EXPECT_EQ(prefixRefusal({}), "");
    // XYZb8a adds nothing after xyz, while the two-letter name ab counts as a prefix of its own.
    // The message lists each prefix once, in the order met.
    EXPECT_EQ(prefixRefusal({"xyzr8a", "qrsr8a", "XYZb8a", "ab"}),
              "You have used more than one Berry prefix: xyz, qrs, ab\n"
              "All prefixes must be the same.");
}

// Names that differ only in blanks or case are one family, the first met.
TEST(FontFolder, FamilyNamesWithoutBlanks)
{
    QTemporaryDir dir;
    FontFolder fonts;
    const char* families[] = {"Foo Script", "FooScript", "fooscript", "Bar", ""};
    for (int i = 0; i < 5; ++i) {
        const QString path = dir.filePath(QString("f/x%1.afm").arg(i));
        writeFile(path,
                  QByteArray("StartFontMetrics 2.0\nFontName X\nFamilyName ") + families[i] + "\n");
        fonts.afmpaths << path;
    }
    const FamilyNames names = readFamilyNames(fonts);
    // fontfamily keeps one entry per AFM file, without blanks but in its own letter case, so its
    // index still fits afmpaths. fontfamilies drops the repeats; an empty family name stays as an
    // entry in both.
    EXPECT_EQ(names.fontfamily, QStringList({"FooScript", "FooScript", "fooscript", "Bar", ""}));
    EXPECT_EQ(names.fontfamilies, QStringList({"FooScript", "Bar", ""}));
}

} // namespace
