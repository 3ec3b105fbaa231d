// The texts and numbers of a math alphabet build: the name checks, the
// spacing, the fontinst files, the package and the fd patch.
#include "mathfonts/alphabets/alphabetbuild.h"
#include "mathfonts/alphabets/alphabetpackage.h"
#include "mathfonts/cellnumbers.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <limits>

using namespace Alphabets;

namespace {

// Reading stops at the first character that cannot continue a plain decimal number, so 3e5 is 3
// and +7x is 7; text with no number at its start is 0. Halves move away from zero: 12.5 gives 13
// and -12.5 gives -13. Values beyond int stop at its limits.
TEST(AlphabetBuild, CellsAndFieldsCountAsTheirNumberRoundedHalfAwayFromZero)
{
    const struct {
        const char* text;
        int number;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {" 12.4", 12},
        {"12.5", 13},
        {"-12.5", -13},
        {"-0.4", 0},
        {"+7x", 7},
        {".5", 1},
        {"25 ", 25},
        {"3e5", 3},
        {"99999999999", std::numeric_limits<int>::max()},
        {"-99999999999", std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathFonts::roundedCellNumber(c.text), c.number) << c.text;
}

// jobProblem answers with the message that stops the job, or with an empty text when it may start.
// Each case spoils one thing in otherwise good names, so the exact message shows which check
// caught it.
TEST(AlphabetBuild, AJobStartsOnlyWithItsFolderItsTfmAndNamesThatNameFilesSafely)
{
    TexSandbox sandbox(false);
    const QString master = sandbox.root() + "/jobs/master";
    const QString tfm = sandbox.root() + "/fonts/public/amsfonts/euler/eusm10.tfm";
    ASSERT_TRUE(QDir().mkpath(master));
    ASSERT_TRUE(writeFile(tfm));
    // The two folders above the tfm serve as supplier and family in the TDS tree, so here the
    // supplier would be -v.
    const QString dashed = sandbox.root() + "/fonts/-v/fam/f.tfm";
    ASSERT_TRUE(writeFile(dashed));
    // The new font and its package may share a name; the fields are master folder, base tfm, base
    // font, new font and package.
    const JobNames good{master, tfm, "eusm10", "eusmmcal", "eusmmcal"};
    EXPECT_EQ(jobProblem(good), "");

    const char* const fontRefused =
        "Bailing out---a font name may hold only letters, digits and . _ + -: ";
    // The build's own inputs are refused as names for the new font, since output under such a name
    // would stand in for the file the driver means to read. The check ignores letter case, as
    // KernOff shows. cmr12 passes: being a TeX font is no bar, being read by the driver is.
    const char* const driverReads =
        "Bailing out---the new font needs a name other than the files its build reads: ";
    const struct {
        const char* what;
        JobNames names;
        QString problem;
    } cases[] = {
        {"no master folder",
         {"", tfm, "eusm10", "n", "p"},
         "Bailing out---no master folder is loaded."},
        {"a master folder that is gone",
         {master + "/gone", tfm, "eusm10", "n", "p"},
         "Bailing out---no master folder is loaded."},
        {"no base tfm",
         {master, "", "eusm10", "n", "p"},
         "Bailing out---no base tfm was found. Enter its name and press OK."},
        {"a base tfm that is gone",
         {master, tfm + "x", "eusm10", "n", "p"},
         "Bailing out---no base tfm was found. Enter its name and press OK."},
        {"a bad package name",
         {master, tfm, "eusm10", "n", "my cal"},
         "Bailing out---the sty name must contain only =, -, _, numbers, upper and lower case "
         "letters only: <space> is invalid"},
        {"no font name", {master, tfm, "eusm10", "", "p"}, "Bailing out---empty font name"},
        {"a font name TeX would read",
         {master, tfm, "eusm10", "a}b", "p"},
         QString(fontRefused) + "a}b"},
        {"a font name read as an option",
         {master, tfm, "eusm10", "-x", "p"},
         QString(fontRefused) + "-x"},
        {"a base name TeX would read",
         {master, tfm, "eusm10\\relax", "n", "p"},
         QString(fontRefused) + "eusm10\\relax"},
        {"the base font's own name",
         {master, tfm, "eusm10", "EUSM10", "p"},
         "Bailing out---the new font needs a name other than its base font's: EUSM10"},
        {"the font the driver takes the other characters from",
         {master, tfm, "eusm10", "cmr10", "p"},
         QString(driverReads) + "cmr10"},
        {"a support metric of the driver, in other letter case",
         {master, tfm, "eusm10", "KernOff", "p"},
         QString(driverReads) + "KernOff"},
        {"the adjustments the driver reads",
         {master, tfm, "eusm10", "adjustments", "p"},
         QString(driverReads) + "adjustments"},
        {"another font of the TeX trees the driver does not read",
         {master, tfm, "eusm10", "cmr12", "p"},
         ""},
        {"a vendor folder read as an option",
         {master, dashed, "f", "n", "p"},
         "Bailing out---the folders that hold the base tfm cannot name TDS folders: " + dashed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jobProblem(c.names), c.problem) << c.what;

    // A build writes the settings first: through a link they would land elsewhere.
    ASSERT_TRUE(QFile::link(tfm, master + "/settings"));
    // This comes last because the link stays in the master folder and would also block the cmr12
    // case above, which expects no problem. The test holds the message only to naming the path.
    EXPECT_TRUE(jobProblem(good).contains(master + "/settings")) << jobProblem(good).toStdString();
}

TEST(AlphabetBuild, TheSpacingMethodsWidenTheLettersOnce)
{
    // Row 0: advance 600, no italic correction, ink 520 from 40 (space 40);
    // row 1 the same ink from 20 (space 60); row 2 space 40 with right 30.
    Metrics metrics;
    // The space Min VR looks at is the advance less the ink and its left offset: 600 - 520 - 40 =
    // 40 for row 0 and 600 - 520 - 20 = 60 for row 1. Row 2 equals row 0, but its right adjustment
    // of 30 raises its space to 70.
    metrics.subpos[0] = metrics.subpos[1] = metrics.subpos[2] = 600;
    metrics.gw[0] = metrics.gw[1] = metrics.gw[2] = 520;
    metrics.leftside[0] = 40;
    metrics.leftside[1] = 20;
    metrics.leftside[2] = 40;
    const int big = std::numeric_limits<int>::max();
    // Each row holds left, right, subscript and accent adjustments, and spacing touches the first
    // two alone. Min VR adds on the right just what is missing: at 80, row 2 has 70 and goes from
    // 30 to 40. Letterspace splits the amount and adds to what is there: 25 gives 12 left and 13
    // right, so row 2 ends at 30 + 13 = 43.
    const struct {
        const char* what;
        int method;
        int amount;
        std::array<int, 4> row0, row1, row2; // row 2 starts with right 30
    } cases[] = {
        {"Min VR tops a space of 40 up to 50",
         kMinVR,
         50,
         {0, 10, 0, 0},
         {0, 0, 0, 0},
         {0, 30, 0, 0}},
        {"Min VR counts the right adjustment",
         kMinVR,
         80,
         {0, 40, 0, 0},
         {0, 20, 0, 0},
         {0, 40, 0, 0}},
        {"Min VR leaves a space of 60 alone",
         kMinVR,
         60,
         {0, 20, 0, 0},
         {0, 0, 0, 0},
         {0, 30, 0, 0}},
        {"Letterspace gives the odd unit to the right",
         kLetterspace,
         25,
         {12, 13, 0, 0},
         {12, 13, 0, 0},
         {12, 43, 0, 0}},
        {"Letterspace with a negative amount",
         kLetterspace,
         -25,
         {-12, -13, 0, 0},
         {-12, -13, 0, 0},
         {-12, 17, 0, 0}},
        {"None", kNoSpacing, 25, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 30, 0, 0}},
        {"an amount beyond int holds at its end",
         kLetterspace,
         big,
         {big / 2, big / 2 + 1, 0, 0},
         {big / 2, big / 2 + 1, 0, 0},
         {big / 2, big / 2 + 31, 0, 0}},
    };
    for (const auto& c : cases) {
        // Each case starts from fresh zeros, because applySpacing adds to the table it is given
        // and a second call would widen the letters again.
        Adjustments adjustments{};
        adjustments[2][1] = 30;
        applySpacing(adjustments, c.method, c.amount, metrics);
        EXPECT_EQ(adjustments[0], c.row0) << c.what;
        EXPECT_EQ(adjustments[1], c.row1) << c.what;
        EXPECT_EQ(adjustments[2], c.row2) << c.what;
        // Row 51 is z, the last letter. Letterspace does not depend on the ink, so z must end up
        // equal to A, which also started from zero.
        EXPECT_EQ(adjustments[51], (c.method == kLetterspace ? adjustments[0] : adjustments[51]))
            << c.what << ": every row is spaced";
    }
    // A sum beyond int holds at its end instead of wrapping round.
    Adjustments full{};
    // Adding 12 and 13 to values already at the top of int must leave both there; a wrapped sum
    // would turn into a large negative shift.
    full[0] = {big, big, 0, 0};
    applySpacing(full, kLetterspace, 25, metrics);
    EXPECT_EQ(full[0], (std::array<int, 4>{big, big, 0, 0}));
}

TEST(AlphabetBuild, AdjustmentsBecomeFontinstLinesOnlyWhereTheyAreNotZero)
{
    const QByteArray header = "\\relax\n\\metrics\n";
    // The \skewkern command is defined in the file even when no letter uses it, so an all-zero
    // table still gives a complete metrics file.
    const QByteArray skewkern = "\\setcommand\\skewkern#1#2{\\resetkern{#1}{hyphen}{#2}}\n";
    Adjustments adjustments{};
    EXPECT_EQ(adjustmentsMtx(header, fontinstLines(adjustments)),
              header + skewkern + "\n\n\\endmetrics");
    // Rows of four zeros are left out, so an untouched table is saved as empty text.
    EXPECT_EQ(formatAdjustments(adjustments), "");

    // Rows 0 to 25 are A to Z and rows 26 to 51 are a to z: 16 is Q, and 31 is 26 + 5, the letter
    // f.
    adjustments[16][3] = 30;           // Q: accent only
    adjustments[0][1] = 25;            // A: right only
    adjustments[31] = {-10, 0, 0, 40}; // f
    adjustments[51] = {0, 0, 7, 0};    // z: subscript only
    EXPECT_EQ(formatAdjustments(adjustments), "A:0:25:0:0\nQ:0:0:0:30\nf:-10:0:0:40\nz:0:0:7:0\n");
    // One row can feed two lists. Left, right and subscript go to \shiftglyph, the accent to
    // \skewkern, so f appears in both while Q, with an accent alone, has no \shiftglyph. The
    // accent becomes a kern with hyphen because TeX shifts a math accent by the letter's kern with
    // the font's \skewchar.
    EXPECT_EQ(adjustmentsMtx(header, fontinstLines(adjustments)),
              header + skewkern +
                  "\n\\shiftglyph{A}{0}{25}{0}\n\\shiftglyph{f}{-10}{0}{0}\n"
                  "\\shiftglyph{z}{0}{0}{7}\n\n\\skewkern{Q}{30}\n\\skewkern{f}{40}\n\\endmetrics");
}

TEST(AlphabetBuild, TheDriverLeavesTheAdjustmentsOutOfAMeasuringRun)
{
    const QByteArray head = "% driver file created by Kernwick\n"
                            "\\input fontinst.sty\n\n"
                            "\\needsfontinstversion{1.933}\n\n"
                            "\\installfonts\n"
                            "\\installfamily{U}{MyCal}{\\skewchar\\font=45}\n"
                            "\\installfont{MyCal}\n"
                            "   {kernoff,%\n"
                            "  eusm10,setxh,%\n"
                            "  cmr10,%\n"
                            "  kernon,%\n";
    const QByteArray tail = "}\n  {mathalf}{U}{MyCal}{m}{n}{}\n\\endinstallfonts\n\n\\bye\n";
    // The flag marks a measuring run. The two texts differ in the adjustments line alone, so such
    // a run measures the letters before any adjustment is applied.
    EXPECT_EQ(driverText("MyCal", "eusm10", false), head + "  adjustments%\n" + tail);
    EXPECT_EQ(driverText("MyCal", "eusm10", true), head + tail);
    EXPECT_EQ(driverFileName("MyCal"), "uMyCal-drv.tex");
    // The driver's name keeps the capitals of the font, but the fd name is in lower case, because
    // LaTeX lowers the letters of encoding and family when it looks for an fd file.
    EXPECT_EQ(fdFileName("MyCal"), "umycal.fd");
}

// The entry is found in any letter case and replaced whole, up to its closing parenthesis; the
// later one inside the COMMENT stays. Text with no such entry, or with one left open, comes back
// unchanged.
TEST(AlphabetBuild, OnlyTheFirstCodingSchemeOfAPropertyListIsPatched)
{
    const struct {
        QByteArray pl, patched;
    } cases[] = {
        {"(FAMILY EUSM)\n(codingscheme TEX MATH SYMBOLS SUBSET)\n(COMMENT (CODINGSCHEME X))\n",
         "(FAMILY EUSM)\n(CODINGSCHEME TEX TEXT)\n(COMMENT (CODINGSCHEME X))\n"},
        {"(DESIGNSIZE R 10.0)\n", "(DESIGNSIZE R 10.0)\n"},
        {"(CODINGSCHEME OPEN", "(CODINGSCHEME OPEN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(patchCodingScheme(c.pl), c.patched) << c.pl.toStdString();
}

TEST(AlphabetPackage, ThePackageDeclaresTheKindsAlphabetWithAScaledOption)
{
    // The stem becomes part of a TeX control word, which may hold letters only. Digits are
    // therefore spelled out and the signs -, _ and = dropped: my-cal_2=x gives mycaltwox.
    EXPECT_EQ(scaleStem("my-cal_2=x"), "mycaltwox");
    EXPECT_EQ(scaleStem("a0123456789"), "azeroonetwothreefourfivesixseveneightnine");
    // The package name itself stays unaltered, even in the scale macro, since \csname accepts
    // characters that a plain control word does not. Kind 3 selects \mathfrak, and the date is
    // written with slashes and leading zeros.
    EXPECT_EQ(packageText("my-cal_2=x", "MyFrak", 3, QDate(2012, 3, 5)),
              "\\NeedsTeXFormat{LaTeX2e}\n"
              "\\ProvidesPackage{my-cal_2=x}[2012/03/05 v1 U/MyFrak]\n"
              "\\RequirePackage{xkeyval}%\n"
              "\\define@key{my-cal_2=x.sty}{scaled}[1.0]{%\n"
              "\\expandafter\\def\\csname my-cal_2=x@scale\\endcsname {#1}}%\n"
              "\\ExecuteOptionsX<my-cal_2=x.sty>{scaled}%\n"
              "\\ProcessOptionsX<my-cal_2=x.sty>\\relax%\n"
              "\\DeclareMathAlphabet{\\mathfrak}{U}{MyFrak}{m}{n}\n"
              "\\endinput\n");
}

TEST(AlphabetPackage, TheFdPatchScalesTheFontsButNotTheSubstitutions)
{
    const QByteArray fd = "\\ProvidesFile{umycal.fd}\n"
                          "\\DeclareFontFamily{U}{mycal}{\\skewchar \\font =45}\n"
                          "\\DeclareFontShape{U}{mycal}{m}{n}{\n   <-> mycal\n}{}\n"
                          "\\DeclareFontShape{U}{mycal}{b}{n}{<->ssub * mycal/m/n}{}\n"
                          "\\endinput\n";
    // The scale macro is set up before the family declaration and put in front of the font name
    // after <->. It is empty when the package has set no scale, so the fd file also works without
    // the package. The ssub shape names another shape, which brings its own scaled font, and so
    // stays untouched.
    const PatchedFd patched = patchFd(fd, "my-cal_2=x");
    EXPECT_EQ(patched.families, 1);
    EXPECT_EQ(patched.text,
              "\\ProvidesFile{umycal.fd}\n\n"
              "\\expandafter\\ifx\\csname my-cal_2=x@scale\\endcsname\\relax\n"
              "\\let\\mycaltwox@@scale\\@empty\\else\\edef\\mycaltwox@@scale{s*[\\csname "
              "my-cal_2=x@scale\\endcsname]}\\fi\n"
              "\\DeclareFontFamily{U}{mycal}{\\skewchar \\font =45}\n"
              "\\DeclareFontShape{U}{mycal}{m}{n}{\n   <-> \\mycaltwox@@scale  mycal\n}{}\n"
              "\\DeclareFontShape{U}{mycal}{b}{n}{<->ssub * mycal/m/n}{}\n"
              "\\endinput\n\n");

    EXPECT_EQ(patchFd("\\ProvidesFile{x.fd}\n", "p").families, 0);
    // The declarations are counted in any letter case. With two of them no text is returned, and
    // the count lets the caller tell this failure from a missing family.
    const PatchedFd twice =
        patchFd("\\DeclareFontFamily{U}{a}{}\n\\declarefontfamily{U}{b}{}\n", "p");
    EXPECT_EQ(twice.families, 2);
    EXPECT_TRUE(twice.text.isEmpty());
}

TEST(AlphabetPackage, AStepThatFailsEndsThePackageWithItsMessage)
{
    TexSandbox sandbox(false);
    const QByteArray fd = "\\DeclareFontFamily{U}{x}{}\n\\DeclareFontShape{U}{x}{m}{n}{<-> x}{}\n";
    // The trees left behind show the order of the steps. A fault in the fd file is found before
    // anything is copied, so its tree is empty; a missing vf is noticed after the tfm went in, so
    // that file remains.
    const struct {
        const char* what;
        QByteArray fd;        // "" for none
        bool vf = true;       // x.vf is there
        bool tdsFile = false; // "TDS" is a file
        QString problem;      // "%1" stands for the work folder
        QStringList tree;     // the TDS tree left behind
    } cases[] = {
        {"no fd",
         "",
         true,
         false,
         "",
         {"fonts/tfm/v/f/x.tfm", "fonts/vf/v/f/x.vf", "tex/latex/v/f/p.sty"}},
        {"an fd",
         fd,
         true,
         false,
         "",
         {"fonts/tfm/v/f/x.tfm", "fonts/vf/v/f/x.vf", "tex/latex/v/f/p.sty",
          "tex/latex/v/f/ux.fd"}},
        {"an fd without a family",
         "\\DeclareFontShape{U}{x}{m}{n}{<-> x}{}\n",
         true,
         false,
         "No \\DeclareFontFamily found in ux.fd",
         {}},
        {"an fd with two families",
         fd + fd,
         true,
         false,
         "More than one \\DeclareFontFamily in ux.fd",
         {}},
        {"an fd that loads another font",
         "\\DeclareFontFamily{U}{x}{}\n\\DeclareFontShape{U}{x}{m}{n}{<-> y}{}\n",
         true,
         false,
         "No shape of ux.fd loads x",
         {}},
        {"no vf",
         fd,
         false,
         false,
         "Unable to copy x.vf to %1/TDS/fonts/vf/v/f/x.vf",
         {"fonts/tfm/v/f/x.tfm"}},
        {"a file TDS", fd, true, true, "Error creating TDS folder structure in %1", {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case has a work folder of its own, so files left by one cannot turn up in the tree
        // of the next.
        const QString work = sandbox.root() + "/jobs/tmp" + QString::number(1000000 + n++);
        ASSERT_TRUE(writeFile(work + "/x.tfm"));
        // Written as "not wanted, or written": a file is made only for the cases that ask for it,
        // and a failed write ends the test.
        ASSERT_TRUE(!c.vf || writeFile(work + "/x.vf"));
        ASSERT_TRUE(c.fd.isEmpty() || writeFile(work + "/ux.fd", c.fd));
        ASSERT_TRUE(!c.tdsFile || writeFile(work + "/TDS"));
        // The last two values, v and f, are the supplier and family folders seen in the expected
        // trees.
        EXPECT_EQ(makePackage({heldJobFolder(work), "p", "x", 0, QDate(2012, 3, 5), "v", "f"}),
                  QString(c.problem).replace("%1", work))
            << c.what;
        // The package file is written before the steps that can fail here, so it is present in the
        // work folder whatever the outcome.
        EXPECT_TRUE(QFileInfo(work + "/p.sty").isFile()) << c.what;
        QStringList tree;
        QDirIterator it(work + "/TDS", QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            tree << QDir(work + "/TDS").relativeFilePath(it.next());
        // QDirIterator promises no order, so the list is sorted before it is compared. Where TDS
        // is a file, the iterator finds nothing and the list stays empty.
        tree.sort();
        EXPECT_EQ(tree, c.tree) << c.what;
    }
}

} // namespace
