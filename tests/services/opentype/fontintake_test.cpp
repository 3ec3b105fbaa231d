// What the drop reads of a font folder without a window: names, vendors,
// the family keys of a map file, and the trees that leftovers lie in.
#include "core/module1.h"
#include "installers/opentype/fontintake.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace Otfinst;

TEST(FontIntake, VendorFromAUrl)
{
    // The name keeps its letter case and loses scheme, www, path and ending; com.au is dropped as
    // a whole. A lone word that is no ending is returned as it is, while a bare ending such as com
    // leaves an empty string, so the result may be empty.
    const char* cases[][2] = {
        {"http://www.Name.com/fonts", "Name"},
        {"Name.de", "Name"},
        {"https://www.Name.com.au/", "Name"},
        {"www.Name.co.uk", "co"},
        {"fonts.Name.info", "info"},
        {"Name", "Name"},
        {"http://adobe.com", "adobe"},
        {"", ""},
        {"com", ""},
        {"de", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(parseurl(c[0]), c[1]);
    }
}

TEST(FontIntake, ShortFamilyName)
{
    // Pro is taken off before Std, and each at most once: Sample Std Pro loses both and gives
    // sample, but Sample Pro Std loses only Std and gives samplepro. The word must follow another
    // one, so Pro alone stays pro.
    const char* cases[][2] = {
        {"Minion Pro", "minion"},
        {"Sample Serif Std", "sampleserif"},
        {"Sample Std Pro", "sample"},
        {"Sample Pro Std", "samplepro"},
        {"Sample PRO", "sample"},
        {"Latin Modern Roman", "latinmodernroman"},
        {"Pro", "pro"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(shortform(c[0]), c[1]);
    }
}

TEST(FontIntake, PlainNamesAndTheScriptsVendor)
{
    for (const char* name : {"adobe", "lcdftools", "a.b_c-d", "Std2"})
        EXPECT_TRUE(isPlainComponent(name)) << name;
    // A plain name can serve as one folder name and as a command argument: a slash or .. would
    // lead to another folder, a leading hyphen would read as an option, and blanks, quotes or
    // semicolons mean something to a shell.
    for (const char* name : {"", ".", "..", ".hidden", "-x", "a/b", "a b", "it's", "a;b", "~"})
        EXPECT_FALSE(isPlainComponent(name)) << name;
    // The vendor ID is put in lower case. UKWN, a blank ID and one that is not a plain name all
    // fall back to lcdftools.
    const char* vendors[][2] = {{"ADBE", "adbe"},    {"UKWN", "lcdftools"}, {"", "lcdftools"},
                                {"  ", "lcdftools"}, {"a/b", "lcdftools"},  {"PfEd", "pfed"}};
    for (const auto& c : vendors)
        EXPECT_EQ(scriptVendor(c[0]), c[1]) << c[0];
}

TEST(FontIntake, FontInfoTakesTheLaterFamilyLineAndKeepsColonsInValues)
{
    const FontNames names =
        parseFontInfo("Family:              LM Roman 10\nSubfamily:           Regular\n"
                      "Preferred family:    Latin: Modern\nVendor URL:          "
                      "http://www.gust.org.pl\nVendor ID:           UKWN\n");
    // Only the first colon of a line parts the label from its value, so Latin: Modern and the URL
    // stay whole.
    EXPECT_EQ(names.family, "Latin: Modern");
    EXPECT_EQ(names.vendorUrl, "http://www.gust.org.pl");
    EXPECT_EQ(names.vendorId, "UKWN");
    // Position decides, not the label: with the two lines swapped, the plain Family line wins.
    EXPECT_EQ(parseFontInfo("Preferred family: A\nFamily: B\n").family, "B");
    EXPECT_TRUE(hasCffTable("  70824 CFF\n     96 OS/2\n"));
    EXPECT_FALSE(hasCffTable("  1234 glyf\n     96 OS/2\n"));
}

TEST(FontIntake, MapFamilyKeysComeFromTheFirstTwoHyphensOfEachLine)
{
    // The key is the text between the first two hyphens, in lower case and listed once:
    // T1-minion-regular and LY1-Minion-bold both give minion. A line without hyphens gives
    // nothing.
    EXPECT_EQ(mapFamilyKeys("% Automatically maintained by otftotfm-x-y\n\n"
                            "T1-minion-regular--base MinionPro-Regular \"...\" <a.enc\n"
                            "LY1-Minion-bold--base MinionPro-Bold\n"
                            "TS1-myriad-it MyriadPro-It\nno hyphen here\n"),
              QStringList({"minion", "myriad"}));
    // The first line is passed over whatever it holds; read as an entry, T1--x would have given an
    // empty key.
    EXPECT_EQ(mapFamilyKeys("T1--x first line without a percent sign\nnothing"), QStringList());
    // Two hyphens side by side give an empty key, which is kept in the list.
    EXPECT_EQ(mapFamilyKeys("%-a-\nb--c\n"), QStringList({""}));
}

TEST(FontIntake, ListsTheFolderOwnOtfFilesInAnyCase)
{
    QTemporaryDir dir;
    for (const char* name : {"B.OTF", "A.otf", "notes.txt", "font.otf.bak", "sub/C.otf"})
        writeFile(dir.filePath(name));
    // A folder may carry the ending too; only files are to be listed, and sub/C.otf shows that
    // subfolders are not entered.
    QDir(dir.path()).mkdir("folder.otf");
    EXPECT_EQ(otfNames(dir.path()), QStringList({"A.otf", "B.OTF"}));
    // Each font yields two names, its own stem with .pfb and the stem with LCDFj.pfb. The ending
    // is cut in any case, so B.OTF gives B.pfb.
    EXPECT_EQ(leftoverNames({"A.otf", "B.OTF"}),
              QStringList({"A.pfb", "ALCDFj.pfb", "B.pfb", "BLCDFj.pfb"}));
}

TEST(FontIntake, LeftoversAreSortedByTheirTree)
{
    // The tree paths are static members shared by the whole test program, so they are put back at
    // the end. The checks in between are EXPECTs, which do not leave the test early and skip that
    // step.
    const QStringList saved = {Module1::texmfhome, Module1::texmfvar, Module1::texmflocal,
                               Module1::texmfsysvar, Module1::texmfconfig};
    Module1::texmfhome = "/h/texmf";
    Module1::texmfvar = "/h/.texlive2022/texmf-var";
    Module1::texmfconfig = "/h/.texlive2022/texmf-config";
    Module1::texmflocal = "/usr/local/share/texmf";
    Module1::texmfsysvar = "/var/lib/texmf";
    // The home and var trees count as personal, the local and system var trees as privileged, and
    // a file under none of the set trees is kept. Within each group the order of the input stays.
    const Leftovers sorted = sortLeftovers(
        {"/usr/local/share/texmf/fonts/type1/a/A.pfb", "/h/texmf/fonts/type1/a/A.pfb",
         "/usr/share/fonts/X11/Type1/B.pfb", "/var/lib/texmf/fonts/type1/B.pfb",
         "/h/.texlive2022/texmf-var/fonts/type1/C.pfb", "/usr/local/share/texmf/x/CLCDFj.pfb",
         "/usr/share/texlive/texmf-dist/fonts/type1/D.pfb"});
    EXPECT_EQ(sorted.personal, QStringList({"/h/texmf/fonts/type1/a/A.pfb",
                                            "/h/.texlive2022/texmf-var/fonts/type1/C.pfb"}));
    EXPECT_EQ(sorted.privileged, QStringList({"/usr/local/share/texmf/fonts/type1/a/A.pfb",
                                              "/var/lib/texmf/fonts/type1/B.pfb",
                                              "/usr/local/share/texmf/x/CLCDFj.pfb"}));
    // Two of the files lie in the local tree, yet the tree is named once.
    EXPECT_EQ(sorted.privilegedTrees, QStringList({"/usr/local/share/texmf", "/var/lib/texmf"}));
    EXPECT_EQ(sorted.kept, QStringList({"/usr/share/fonts/X11/Type1/B.pfb",
                                        "/usr/share/texlive/texmf-dist/fonts/type1/D.pfb"}));
    // Inside single quotes a shell cannot escape a quote, so it's is written as 'it'\''s': close,
    // escaped quote, open again. The -- keeps a path from being read as an option.
    EXPECT_EQ(privilegedRemoveCommand({"/v/a b.pfb", "/v/it's.pfb"}),
              "/usr/bin/sudo /bin/rm -f -- '/v/a b.pfb' '/v/it'\\''s.pfb'");
    // The indexes follow the order in which the list was filled above; a change to one needs the
    // same change in the other.
    Module1::texmfhome = saved[0];
    Module1::texmfvar = saved[1];
    Module1::texmflocal = saved[2];
    Module1::texmfsysvar = saved[3];
    Module1::texmfconfig = saved[4];
}
