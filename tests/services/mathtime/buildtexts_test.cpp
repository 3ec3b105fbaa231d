// The texts a MathTime build writes: the adjustment lines, the scales, the
// coding-scheme patch, the fontinst driver and the package file rewritten
// from mtpro2.sty.
#include "core/joblog.h"
#include "core/module1.h"
#include "mathfonts/mathtime/adjustmentlines.h"
#include "mathfonts/mathtime/fontgeneration.h"
#include "mathfonts/mathtime/mathtimescales.h"
#include "mathfonts/mathtime/packageinstall.h"
#include "mathfonts/mathtime/packagerewrite.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace MathTime;

namespace {

TEST(AdjustmentLines, EveryRowShiftsAndOnlyNonBlankAccentsSkew)
{
    // Rows 0 to 53 are the italic glyphs (A to Z, a to z, dotlessi, dotlessj) and the bold letters
    // start at row 54, so row 55 is bold B. The first three texts of a row go into \shiftglyph,
    // the fourth into \skewkern.
    AdjustmentTable table;
    table[0] = {"", "-20", "4", "15"};
    // A zero is an entry and gives a skew line; the blanks in row 27 count as empty and give none.
    table[26] = {"", "", "", "0"};
    table[27] = {"", "", "", "   "};
    table[52] = {"3", "", "", ""};
    table[55] = {"-5", "x", "7", "2"};
    table[2] = {"2147483647", "-9999999999", "", ""}; // held within an int, spacing added
    // The spacing of 50 goes to the first two columns and not to the third: row 0 gives 0 + 50 =
    // 50, -20 + 50 = 30 and a plain 4. Text that is no number, like the x in row 55, counts as 0.
    const AdjustmentLines lines = adjustmentLines(table, 50, 50);
    // ASSERT, because the indexes 53 and 51 read below would be out of range in shorter lists.
    ASSERT_EQ(lines.italicShift.size(), 54);
    ASSERT_EQ(lines.boldShift.size(), 52);
    EXPECT_EQ(lines.italicShift[0], "\\shiftglyph{A}{50}{30}{4}");
    // The entry is limited first and the sum again: -9999999999 becomes -2147483648, and adding 50
    // gives -2147483598, while 2147483647 plus 50 stays at 2147483647.
    EXPECT_EQ(lines.italicShift[2], "\\shiftglyph{C}{2147483647}{-2147483598}{0}");
    EXPECT_EQ(lines.italicShift[52], "\\shiftglyph{dotlessi}{53}{50}{0}");
    EXPECT_EQ(lines.italicShift[53], "\\shiftglyph{dotlessj}{50}{50}{0}");
    EXPECT_EQ(lines.boldShift[1], "\\shiftglyph{B}{45}{50}{7}");
    EXPECT_EQ(lines.boldShift[51], "\\shiftglyph{z}{50}{50}{0}");
    EXPECT_EQ(lines.italicSkew, QStringList({"\\skewkern{A}{15}", "\\skewkern{a}{0}"}));
    EXPECT_EQ(lines.boldSkew, QStringList{"\\skewkern{B}{2}"});
}

TEST(MathTimeScales, FactorsScalesAndSubstituteClauses)
{
    // 0.1 is the smallest factor kept in these rows; the empty text, 0.05, zero and the negative
    // number fall back to 1.0. A number at the front is enough, so 1.1x reads as 1.1.
    const struct {
        const char* field;
        double factor;
    } factors[] = {{"0.05", 1.0}, {"", 1.0}, {"0", 1.0}, {"-2", 1.0}, {"0.1", 0.1}, {"1.1x", 1.1}};
    for (const auto& f : factors)
        EXPECT_DOUBLE_EQ(scaleFactor(f.field), f.factor) << f.field;

    // 1000 means equal x-heights, as 457 shows for the italic. 450 then gives 1000 * 450 / 457 =
    // 984.7, rounded to 985. The factor is applied before rounding: 1.1 gives 1083.2 and so 1083,
    // whereas 1.1 times the rounded 985 would be 1083.5.
    EXPECT_EQ(mathTimeScale(1.0, 450, kItalicXHeight), 985);
    EXPECT_EQ(mathTimeScale(1.0, 470, kBoldXHeight), 1013);
    EXPECT_EQ(mathTimeScale(1.1, 450, kItalicXHeight), 1083);
    EXPECT_EQ(mathTimeScale(1.1, 470, kBoldXHeight), 1114);
    EXPECT_EQ(mathTimeScale(1.0, 457, kItalicXHeight), 1000);

    // The scale is 1000 * text / substitute, and the clause is left out from 995.0 to 1005.0
    // inclusive. The unrounded value is tested: 1005.2 lies outside and is written, although it
    // rounds to 1005. 430 / 440 gives 977.3, hence 977. A substitute height of zero or less gives
    // no clause.
    const struct {
        int text, substitute;
        const char* clause;
    } clauses[] = {{430, 440, " scaled 977"},
                   {1005, 1000, ""},               // 1005.0
                   {995, 1000, ""},                // 995.0
                   {10052, 10000, " scaled 1005"}, // 1005.2
                   {10049, 10000, ""},             // 1004.9
                   {9949, 10000, " scaled 995"},   // 994.9
                   {430, 0, ""},
                   {430, -1, ""}};
    for (const auto& c : clauses) {
        SCOPED_TRACE(c.substitute);
        EXPECT_EQ(substituteScaleClause(1.0, c.text, c.substitute), c.clause);
    }
}

TEST(FontGeneration, TheAutoencCodingSchemeBecomesTexTextInAnyCase)
{
    // The whole parenthesis is replaced, so words after autoenc, such as 8r-like, go with it. The
    // second AUTOENC of that row, behind (X) on its line, stays as it is, and other coding schemes
    // come back unchanged.
    const struct {
        QByteArray in, out;
    } cases[] = {
        {"(FAMILY X)\n(CODINGSCHEME AUTOENC)\n(DESIGNSIZE R 10.0)\n",
         "(FAMILY X)\n(CODINGSCHEME TEX TEXT)\n(DESIGNSIZE R 10.0)\n"},
        {"(codingscheme autoenc 8r-like)\n(X)(CODINGSCHEME AUTOENC)",
         "(CODINGSCHEME TEX TEXT)\n(X)(CODINGSCHEME AUTOENC)"},
        {"(CODINGSCHEME TEX TEXT)\n", "(CODINGSCHEME TEX TEXT)\n"},
        {"(CODINGSCHEME EXTENDED TEX FONT ENCODING - LATIN)\n",
         "(CODINGSCHEME EXTENDED TEX FONT ENCODING - LATIN)\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(patchAutoencCodingScheme(c.in), c.out) << c.in.toStdString();
}

TEST(FontGeneration, TextFontItemsCarryAScaleOnlyAwayFromOne)
{
    // Scales are written in thousandths. 1.0009 in the next check counts as one, although 1000.9
    // would round to 1001.
    EXPECT_EQ(textFontItem("ptmri8t", " encoding t1", 1.05), "ptmri8t encoding t1 scaled 1050");
    EXPECT_EQ(textFontItem("ptmri8t", " encoding t1", 1.0009), "ptmri8t encoding t1");
    EXPECT_EQ(textFontItem("x", "", 0.5), "x scaled 500");
}

// The base job of the driver tests, whose result is kPlainDriver; each test changes its own copy.
// The options not set here must default to off for that to hold. 985 and 1013 are the scales found
// above for x-heights of 450 and 470.
DriverInput pplInput()
{
    DriverInput input;
    input.berry = "ppl";
    input.italic = "pplri8t encoding t1";
    input.roman = "pplr8t encoding t1";
    input.bold = "pplb8t encoding t1";
    input.italicScale = 985;
    input.boldScale = 1013;
    return input;
}

// The comparison is byte for byte, uneven indents and the blank after the first "unsetnum,%"
// included. An editor that strips trailing blanks would break both PlainJob and the numerals case,
// whose pattern contains that blank.
const char* const kPlainDriver = R"(% driver file created by Kernwick
\input fontinst.sty

\needsfontinstversion{1.933}

\installfonts
\installfamily{LMP1}{zpplmt}{\skewchar\font=45}
\installfamily{U}{zpplmt}{\skewchar\font=32}
\installfont{zpplmtmit}
   {mt2mitx scaled 985,unsetalf,kernoff,%
  pplri8t encoding t1,%
  unsetnum,% 
  pplr8t encoding t1,%
 kernon,adjustmentsI}
  {mt2mi}{LMP1}{zpplmt}{m}{it}{}
\installfont{zpplmtmbt}
  {mt2mbt scaled 1013,unsetalf,%
unsetnum,%
 kernoff,%
  pplb8t encoding t1,kernon,adjustmentsB}
  {mt2mb}{U}{zpplmt}{b}{n}{}
\endinstallfonts

\bye
)";

TEST(DriverFile, PlainJob)
{
    EXPECT_EQ(driverFileName("ppl"), "zmt2ppl-drv.tex");
    EXPECT_EQ(driverText(pplInput()), kPlainDriver);
}

TEST(DriverFile, TheOptionsChangeOnlyTheirLines)
{
    const struct {
        bool v, w;
        const char* unset;
    } variants[] = {{true, false, "unsetalfnov,"},
                    {false, true, "unsetalfnow,"},
                    {true, true, "unsetalfnovw,"}};
    for (const auto& c : variants) {
        DriverInput input = pplInput();
        input.keepV = c.v;
        input.keepW = c.w;
        QByteArray expected = kPlainDriver;
        // QByteArray::replace changes all matches, so the pattern includes "985," to reach the
        // italic list only; the bold list keeps its unsetalf.
        expected.replace("985,unsetalf,", QByteArray("985,") + c.unset);
        EXPECT_EQ(driverText(input), expected) << c.unset;
    }

    DriverInput numerals = pplInput();
    numerals.keepNumerals = true;
    QByteArray expected = kPlainDriver;
    // Keeping the numerals removes the roman font along with unsetnum. A pattern that finds
    // nothing is passed over silently, so its blanks and line ends must follow kPlainDriver
    // exactly.
    expected.replace("  unsetnum,% \n  pplr8t encoding t1,%\n", "");
    expected.replace("unsetnum,%\n kernoff", " kernoff");
    EXPECT_EQ(driverText(numerals), expected);
    EXPECT_FALSE(driverText(numerals).contains("pplr8t"));

    DriverInput measuring = pplInput();
    // A measuring run leaves out both adjustments files, and kernon becomes the last entry of each
    // list.
    measuring.measuring = true;
    expected = kPlainDriver;
    expected.replace(",adjustmentsI", "");
    expected.replace(",adjustmentsB", "");
    EXPECT_EQ(driverText(measuring), expected);
}

TEST(DriverFile, SubstitutesJoinTheListOfTheirSeriesInIndexOrder)
{
    DriverInput input = pplInput();
    // The third entry names no glyph to unset and must leave no trace in the driver. Index order
    // means g before v in the italic list, although a bold entry stands between them.
    input.substitutes = {{"ptmri8t encoding t1 scaled 977", false, "\\unsetglyph{g}"},
                         {"ptmb8t encoding t1", true, "\\unsetglyph{A} \\unsetglyph{B}"},
                         {"unused", false, ""},
                         {"pncri8t encoding t1", false, "\\unsetglyph{v}"}};
    QByteArray expected = kPlainDriver;
    // In the italic list the substitutes go in front of kernon, in the bold list behind it, each
    // as a \metrics line followed by its font.
    expected.replace(" kernon,adjustmentsI}",
                     "\\metrics \\unsetglyph{g},%\nptmri8t encoding t1 scaled 977,%\n"
                     "\\metrics \\unsetglyph{v},%\npncri8t encoding t1,%\n kernon,adjustmentsI}");
    expected.replace("kernon,adjustmentsB}",
                     "kernon,%\n\\metrics \\unsetglyph{A} \\unsetglyph{B},%\nptmb8t encoding t1"
                     ",adjustmentsB}");
    EXPECT_EQ(driverText(input), expected);
}

// mtpro2.sty with its six markers, one line between each.
QStringList markedPackage()
{
    // Tests below address these lines by index (0, 4, 6 and 10) and cut the list after eleven, so
    // a line added here shifts them. The single letters are blocks between markers, and their
    // place in the result shows what was moved.
    return {"%% This is file `mtpro2.sty'",
            "\\ProvidesPackage{mtpro2}[2005/01/01 v1.0]",
            "\\DeclareFontShape{LMP1}{mtt}{m}{it}{<-> mt2mitx}{}",
            "\\DeclareFontShape{LMP1}{mtt}{b}{it}{<-> mt2bmitx}{}",
            "\\DeclareFontShape{U}{mtt}{b}{n}{<-> mt2mbt}{}",
            "a",
            "\\def\\imath{x}",
            "c",
            "\\DeclareFontShape{U}{mtt}{b}{n}{second}",
            "s",
            "\\SetSymbolFont{letters}{bold}{x}",
            "u",
            "\\endinput"};
}

TEST(PackageFile, FullSetRewritesTheMarkersAndMovesTheBlocks)
{
    const PackageRewrite rewrite = rewritePackage(markedPackage(), "zpplmt", false, 1034);
    EXPECT_EQ(rewrite.missingMarker, "");
    // Block a moves from before \imath to just before the second declaration, giving \imath, c, a;
    // block s moves behind u. The date and version of \ProvidesPackage are dropped, and the scale
    // 1034 appears nowhere in a full set.
    EXPECT_EQ(rewrite.text, "%% This is file 'zpplmt.sty', a modified version of mtpro2.sty\n"
                            "%% produced by Kernwick. The original mtpro2.sty was\n"
                            "\\ProvidesPackage{zpplmt}\n"
                            "\\DeclareFontShape{LMP1}{mtt}{m}{it}{<-> zpplmtmit}{}\n"
                            "\\DeclareFontShape{LMP1}{mtt}{b}{it}{<-> mt2bmitx}{}\n"
                            "\\DeclareFontShape{U}{mtt}{b}{n}{<-> zpplmtmbt}{}\n"
                            "\\def\\imath{x}\nc\na\n"
                            "\\DeclareFontShape{U}{mtt}{b}{n}{second}\n"
                            "\\SetSymbolFont{letters}{bold}{x}\nu\ns\n"
                            "\\endinput\n");
}

TEST(PackageFile, LiteSetReplacesTheBoldItalicByOneScaledFallback)
{
    const struct {
        // The scale comes in thousandths and is written as a decimal without closing zeros: 1050
        // becomes 1.05 and 1000 becomes 1.
        int scale;
        const char* s;
    } cases[] = {{1034, "1.034"}, {1050, "1.05"}, {1000, "1"}, {985, "0.985"}};
    for (const auto& c : cases) {
        const QByteArray text = rewritePackage(markedPackage(), "zpplmt", true, c.scale).text;
        EXPECT_EQ(text.count("wtmmb"), 1);
        EXPECT_TRUE(text.contains("\\DeclareFontShape{LMP1}{mtt}{m}{it}{<-> zpplmtmit}{}\n"
                                  "\\DeclareFontShape{LMP1}{mtt}{b}{it}{<-> s * [" +
                                  QByteArray(c.s) +
                                  "] wtmmb}{}\n"
                                  "\\DeclareFontShape{U}{mtt}{b}{n}{<-> zpplmtmbt}{}\n"))
            << text.toStdString();
        EXPECT_FALSE(text.contains("mt2bmitx"));
    }
}

TEST(PackageFile, CrlfSourceGivesLineFeedsAndAMissingMarkerIsNamed)
{
    QTemporaryDir dir;
    const QString sty = dir.filePath("tree/mtpro2.sty");
    ASSERT_TRUE(writeFile(sty, markedPackage().join("\r\n").toUtf8() + "\r\n\r\n  \r\n"));
    // readfile leaves its result in the shared Module1::lines, which the next call reads; another
    // readfile in between would replace it.
    Module1::readfile(sty);
    const QByteArray text = rewritePackage(Module1::lines, "zpplmt", false, 1000).text;
    EXPECT_FALSE(text.contains('\r'));
    EXPECT_TRUE(text.endsWith("\\endinput\n")) << "trailing blank lines dropped";

    const struct {
        int line;
        const char* marker;
    } removed[] = {{0, "%% This is file"},
                   {6, "\\imath"},
                   {10, "\\SetSymbolFont"},
                   {4, "\\DeclareFontShape{U}{mtt}{b}{n}"}};
    for (const auto& r : removed) {
        QStringList lines = markedPackage();
        // The line is overwritten, not taken out, so the other markers keep their places.
        lines[r.line] = "% gone";
        const PackageRewrite rewrite = rewritePackage(lines, "zpplmt", false, 1000);
        if (r.line == 4) {
            EXPECT_EQ(rewrite.missingMarker, "") << "the second declaration is the marker then";
            continue;
        }
        EXPECT_EQ(rewrite.missingMarker, r.marker);
        // A missing marker gives no text at all rather than a partly rewritten package.
        EXPECT_TRUE(rewrite.text.isEmpty());
    }
    // The marker is present at index 10, but with no line after it the result is the same as if it
    // were missing.
    QStringList noRoom = markedPackage().mid(0, 11); // \SetSymbolFont is the last line
    EXPECT_EQ(rewritePackage(noRoom, "zpplmt", false, 1000).missingMarker, "\\SetSymbolFont");
}

TEST(PackageInstall, OnlyAWholeBerryNameOfThreeLettersOrDigitsIsInstalled)
{
    QTemporaryDir work; // present: only the name stops these
    // "p l" and "pp}" have the right length but a wrong character. "ppl\n" would pass a pattern
    // that ends in $, which also matches before a closing line feed, so the whole text has to
    // match.
    for (const char* berry : {"", "pp", "pplx", "p l", "pp}", "ppl\n", "ppl\r"}) {
        const InstallOutcome outcome =
            installPackage(Platform::WorkFolder(work.path(), 0, 0), berry, false);
        EXPECT_FALSE(outcome.installed) << berry;
        EXPECT_EQ(outcome.message, "The Berry name must be three letters or digits.") << berry;
    }
}

} // namespace
