// The fontinst intake: which dropped files are taken, how folders are walked,
// the order of the lists and rows, and the names proposed from the fonts.
#include "installers/fontinst/fontinstintake.h"

#include "fontnames/fontlookup.h"
#include "tests/fontinst/fontinsttest.h"

#include <QFile>

namespace {

// Feeds the intake real files from the sandbox's drop folders and checks what it collects.
// takeDrop adds to the test's one FontinstFiles, so later calls build on earlier ones; rows turns
// its lists into display lines, and propose derives prefix, supplier and family from them. Tests
// of names copy installed URW fonts, since the family is read from the font itself; tests of
// walking and sorting depend on file names alone.
class FontinstIntakeTest : public FontinstTest {
protected:
    FontinstFiles files;
};

TEST_F(FontinstIntakeTest, WalksFoldersToAnyDepthOnceAndTakesOnlyFontAndMetricFiles)
{
    // The ._pplr8a.pfb is refused in spite of its font suffix, while pplri8a.pfb is taken although
    // its folder is hidden.
    for (const char* name :
         {"fam/pplr8a.pfb", "fam/pplr8a.afm", "fam/sub/deeper/pplb8a.pfa", "fam/sub/pplb8a.afm",
          "fam/sub/pplb8t.TFM", "fam/.DS_Store", "fam/._pplr8a.pfb", "fam/readme.txt",
          "fam/sub/pplr8a.otf", "fam/.hidden/pplri8a.pfb"})
        writeFile(dropPath(name));
    // A link back up makes a loop; a link to a sibling reaches its files once.
    ASSERT_TRUE(QFile::link(dropPath("fam"), dropPath("fam/sub/deeper/loop")));
    ASSERT_TRUE(QFile::link(dropPath("fam/sub"), dropPath("fam/again")));

    // AFM files come first, then PFA and PFB together, then TFM, each group in name order. The
    // suffix is shown in lower case: pplb8t.TFM becomes pplb8t.tfm.
    const QStringList expected = {"pplb8a.afm", "pplr8a.afm",  "pplb8a.pfa",
                                  "pplr8a.pfb", "pplri8a.pfb", "pplb8t.tfm"};
    FontinstIntake::takeDrop(files, {dropPath("fam")});
    EXPECT_EQ(FontinstIntake::rows(files), expected);
    // The same folder again, and a file of it loose: nothing new.
    FontinstIntake::takeDrop(files, {dropPath("fam"), dropPath("fam/pplr8a.pfb")});
    EXPECT_EQ(FontinstIntake::rows(files), expected);
    // Refused files count as met.
    EXPECT_TRUE(files.pathlist.contains(dropPath("fam/readme.txt")));
    EXPECT_TRUE(files.pathlist.contains(dropPath("fam/._pplr8a.pfb")));
}

TEST_F(FontinstIntakeTest, SortsEachListWithoutRegardToCaseKeepingItsParallelListsPaired)
{
    for (const char* name :
         {"a/pplr8a.pfb", "a/PPLB8A.PFA", "a/Ppla8a.pfb", "b/ppli8a.afm", "b/PPLB8A.afm"})
        writeFile(dropPath(name));
    // pplr8a.pfb is dropped loose before its folder, so it is the first font taken yet sorts last,
    // and the walk of a must not list it again.
    FontinstIntake::takeDrop(files, {dropPath("a/pplr8a.pfb"), dropPath("b"), dropPath("a")});

    // By character codes PPLB8A would precede Ppla8a, as 'P' is below 'p'; without case, a comes
    // before b.
    EXPECT_EQ(files.blist, QStringList({"Ppla8a", "PPLB8A", "pplr8a"}));
    EXPECT_EQ(files.bitem, QStringList({dropPath("a/Ppla8a.pfb"), dropPath("a/PPLB8A.PFA"),
                                        dropPath("a/pplr8a.pfb")}));
    // Index 1 is PPLB8A in blist, bitem and bIspfa alike. Sorting the names alone would give its
    // path and PFA flag to another font.
    EXPECT_EQ(files.bIspfa, QList<bool>({false, true, false}));
    EXPECT_EQ(files.ylist, QStringList({"PPLB8A", "ppli8a"}));
    EXPECT_EQ(files.yitem, QStringList({dropPath("b/PPLB8A.afm"), dropPath("b/ppli8a.afm")}));
    EXPECT_EQ(FontinstIntake::rows(files),
              QStringList({"PPLB8A.afm", "ppli8a.afm", "Ppla8a.pfb", "PPLB8A.pfa", "pplr8a.pfb"}));
    // The first font taken, not the first in order.
    EXPECT_EQ(files.FirstPF, dropPath("a/pplr8a.pfb"));
}

TEST_F(FontinstIntakeTest, ProposesThePalladioPrefixSupplierAndFamily)
{
    FontinstIntake::takeDrop(files,
                             {copyFamily("pal", {"uplr8a", "uplri8a", "uplb8a", "uplbi8a"})});
    const auto proposal = FontinstIntake::propose(files);
    ASSERT_TRUE(proposal);
    EXPECT_EQ(proposal->prefix, "upl");
    EXPECT_EQ(proposal->supplier, Module1::getSupplier("u"));
    EXPECT_EQ(proposal->supplier, "urw");
    EXPECT_EQ(proposal->family, "URWPalladioL");
}

TEST_F(FontinstIntakeTest, PrefixComesFromTheFirstFontInOrderAndFamilyFromTheFirstTaken)
{
    // An upper-case name keeps its case; the family is read from Palladio.
    FontinstIntake::takeDrop(files, {copyInstalled("uplr8a.pfb", "x/uplr8a.pfb")});
    // Another face, renamed to sort before uplr8a: the prefix moves to PAD, while FirstPF stays
    // with the Palladio font of the first drop.
    FontinstIntake::takeDrop(files, {copyInstalled("putr8a.pfb", "y/PADR8A.PFB")});
    EXPECT_EQ(FontinstIntake::rows(files), QStringList({"PADR8A.pfb", "uplr8a.pfb"}));
    const auto proposal = FontinstIntake::propose(files);
    ASSERT_TRUE(proposal);
    EXPECT_EQ(proposal->prefix, "PAD");
    EXPECT_EQ(proposal->family, "URWPalladioL");
}

TEST_F(FontinstIntakeTest, ProposesNothingWithoutAFontWhoseNameIsKnown)
{
    FontinstIntake::takeDrop(files, {copyInstalled("uplr8a.afm", "a/uplr8a.afm")});
    EXPECT_FALSE(FontinstIntake::propose(files)) << "AFM files alone";
    // The content is Palladio, so only the unknown file name can be what stops the proposal.
    FontinstIntake::takeDrop(files, {copyInstalled("uplr8a.pfb", "b/xyzzy.pfb")});
    EXPECT_FALSE(FontinstIntake::propose(files)) << "a font no parse or database knows";
    // A database file name stands for its Berry name.
    FontinstFiles known;
    FontinstIntake::takeDrop(known, {copyInstalled("uplr8a.pfb", "c/p052003l.pfb")});
    const auto proposal = FontinstIntake::propose(known);
    ASSERT_TRUE(proposal);
    EXPECT_EQ(proposal->prefix, "upl");
}

TEST_F(FontinstIntakeTest, FamilyNamesLoseATrailingExpert)
{
    // Only a whole last word counts, in either case: Experts stays, and Expert alone leaves an
    // empty name. Outer spaces go too.
    const QList<std::pair<QString, QString>> cases = {{"Sample Serif Expert", "Sample Serif"},
                                                      {" Sample Serif ", "Sample Serif"},
                                                      {"Minion expert", "Minion"},
                                                      {"Expert", ""},
                                                      {"Experts", "Experts"}};
    for (const auto& [family, expected] : cases)
        EXPECT_EQ(FontinstIntake::withoutExpert(family), expected) << family.toStdString();
}

} // namespace
