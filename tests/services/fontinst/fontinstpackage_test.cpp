// The family package, the .fd scale patch, the letter form of a prefix and
// the filter of fontinst's pltotf script.
#include "core/fdscale.h"
#include "installers/fontinst/fontinstpackage.h"

#include <gtest/gtest.h>

namespace {

using namespace FontinstPackage;

// The plain package is compared whole; the variants with expert lines are then checked by
// position, counted from its 14 lines.
TEST(FontinstPackage, ThePackageByteForByteAndItsExpertLines)
{
    // A fixed date keeps the expected text constant and shows that month and day are padded:
    // 2026/03/09.
    const QDate date(2026, 3, 9);
    EXPECT_EQ(packageText("URWPalladioL", "zpl", "URW Palladio L", 0, date),
              QByteArray("\\NeedsTeXFormat{LaTeX2e}\n"
                         "\\ProvidesPackage{URWPalladioL}[2026/03/09 v1 URW Palladio L]\n"
                         "\\RequirePackage[T1]{fontenc}\n"
                         "\\RequirePackage{textcomp}\n"
                         "\\RequirePackage{xkeyval}%\n"
                         "\\define@key{URWPalladioL.sty}{scaled}[1.0]{%\n"
                         "\\expandafter\\def\\csname zpl@scale\\endcsname {#1}}%\n"
                         "\\define@key{URWPalladioL.sty}{leading}[1.0]{%\n"
                         "\\linespread{#1}}\n"
                         "\\def\\sty@suffix{}\n"
                         "\\ExecuteOptionsX{scaled}%\n"
                         "\\ProcessOptionsX\\relax%\n"
                         "\\renewcommand*{\\rmdefault}{zpl\\sty@suffix}\n"
                         "\\endinput\n"));
    // Each option sets the suffix that \rmdefault appends to the prefix: with prefix 5bd, lining
    // gives the family 5bdx and osf gives 5bdj.
    const QByteArray lining =
        "\\define@boolkey{F.sty}[sty@]{lining}[true]{\\ifsty@lining \\def\\sty@suffix{x}\\fi}%";
    const QByteArray osf =
        "\\define@boolkey{F.sty}[sty@]{osf}[true]{\\ifsty@osf \\def\\sty@suffix{j}\\fi}%";
    // The last extra line sets the suffix used when no option is given: x for 1, j for 2. It
    // overrides the empty \sty@suffix defined just before it, and an option handled later by
    // \ProcessOptionsX can still replace it.
    const QList<std::pair<int, QList<QByteArray>>> cases = {
        {0, {}},
        {1, {lining, "\\def\\sty@suffix{x}"}},
        {2, {osf, lining, "\\def\\sty@suffix{j}"}},
    };
    for (const auto& [hasexpert, extra] : cases) {
        SCOPED_TRACE(hasexpert);
        QList<QByteArray> lines = packageText("F", "5bd", "F", hasexpert, date).split('\n');
        // The text ends in a line feed, so split() leaves an empty last item; it is taken off so
        // that the counts below are of real lines.
        ASSERT_EQ(lines.takeLast(), QByteArray());
        EXPECT_EQ(lines.size(), 14 + extra.size());
        // The extra lines start at index 10, right after "\def\sty@suffix{}" and before
        // \ExecuteOptionsX, so the options exist by the time they are processed.
        EXPECT_EQ(lines.mid(10, extra.size()), extra);
        // The digit stays in the prefix here, because \csname accepts characters other than
        // letters in a name.
        EXPECT_EQ(lines.at(6), "\\expandafter\\def\\csname 5bd@scale\\endcsname {#1}}%");
        // Counted from the end, as the extra lines push it down: index 12 without any, 14 with
        // two, 15 with three.
        EXPECT_EQ(lines.at(lines.size() - 2), "\\renewcommand*{\\rmdefault}{5bd\\sty@suffix}");
    }
}

TEST(FontinstPackage, DigitsOfThePrefixAreSpelledOutForTheScaleMacro)
{
    // A TeX control word written with a backslash ends at the first character that is not a
    // letter, so \5bd@@scale could not be one name. Each digit becomes its English word: 5bd gives
    // fivebd.
    const QList<std::pair<QString, QString>> cases = {{"zpl", "zpl"},
                                                      {"5bd", "fivebd"},
                                                      {"a0z", "azeroz"},
                                                      {"179", "oneseven"
                                                              "nine"}};
    for (const auto& [prefix, letters] : cases)
        EXPECT_EQ(FdScale::letterForm(prefix), letters) << prefix.toStdString();
    // A prefix is exactly three characters, each a lower-case letter or a digit; digits alone will
    // do. Two or four characters, capitals, a hyphen, a blank and the empty string are refused.
    for (const char* good : {"zpl", "5bd", "000"})
        EXPECT_TRUE(isMakePrefix(good)) << good;
    for (const char* bad : {"ZPL", "zp", "zplr", "z-l", "z l", ""})
        EXPECT_FALSE(isMakePrefix(bad)) << bad;
}

// One shape with a single font, one with two size ranges, and one that only substitutes another
// shape with ssub.
const QByteArray kFd = "%Filename: t15bd.fd\n"
                       "\\ProvidesFile{t15bd.fd}\n"
                       "\n"
                       "\\DeclareFontFamily{T1}{5bd}{}\n"
                       "\n"
                       "\\DeclareFontShape{T1}{5bd}{m}{n}{\n"
                       "   <-> 5bdr8t\n"
                       "}{}\n"
                       "\\DeclareFontShape{T1}{5bd}{m}{sl}{\n"
                       "   <5-10> 5bdro8t <10-> 5bdro8tx\n"
                       "}{}\n"
                       "\\DeclareFontShape{T1}{5bd}{bx}{n}{\n"
                       "   <-> ssub * 5bd/b/n\n"
                       "}{}\n";

TEST(FontinstPackage, TheFdPatchScalesRealFontsOnlyAndOnlyOnce)
{
    // The patch puts \fivebd@@scale before each font name, twice in the shape with two ranges. It
    // is empty while 5bd@scale is undefined; with a scale of 0.95 it expands to s*[0.95]. The ssub
    // entry names a shape, not a font file, and already has its size function, so it stays as it
    // is.
    const FdResult patched = patchFd(kFd, "5bd");
    ASSERT_EQ(patched.outcome, FdPatch::Patched);
    EXPECT_EQ(patched.text,
              QByteArray("%Filename: t15bd.fd\n"
                         "\\ProvidesFile{t15bd.fd}\n"
                         "\n"
                         "\n"
                         "\\expandafter\\ifx\\csname 5bd@scale\\endcsname\\relax\n"
                         "\\let\\fivebd@@scale\\@empty\\else\\edef\\fivebd@@scale{s*[\\csname "
                         "5bd@scale\\endcsname]}\\fi\n"
                         "\\DeclareFontFamily{T1}{5bd}{}\n"
                         "\n"
                         "\\DeclareFontShape{T1}{5bd}{m}{n}{\n"
                         "   <-> \\fivebd@@scale  5bdr8t\n"
                         "}{}\n"
                         "\\DeclareFontShape{T1}{5bd}{m}{sl}{\n"
                         "   <5-10> \\fivebd@@scale  5bdro8t <10-> \\fivebd@@scale  5bdro8tx\n"
                         "}{}\n"
                         "\\DeclareFontShape{T1}{5bd}{bx}{n}{\n"
                         "   <-> ssub * 5bd/b/n\n"
                         "}{}\n"
                         "\n"));
    // A second run must recognise its own result, or each font name would get the scale macro
    // twice.
    EXPECT_EQ(patchFd(patched.text, "5bd").outcome, FdPatch::AlreadyPatched);
    EXPECT_EQ(patchFd("\\ProvidesFile{x.fd}\n", "5bd").outcome, FdPatch::NoFamily);
    // The second declaration counts although it is in lower case, and both count although their
    // family is not the prefix 5bd.
    EXPECT_EQ(
        patchFd("\\DeclareFontFamily{T1}{a}{}\n\\declarefontfamily{OT1}{a}{}\n", "5bd").outcome,
        FdPatch::SeveralFamilies);
}

TEST(FontinstPackage, OnlyPlainPltotfLinesRunAndAsArgumentLists)
{
    // A line either becomes one argument list, without the word pltotf and with its blanks
    // dropped, or is skipped.
    const PltotfRuns runs = pltotfRuns(
        {"pltotf zplr8r.pl zplr8r.tfm", "  pltotf   zplb8r.pl zplb8r.tfm  ",
         "pltotf a.pl a.tfm; touch x", "pltotf $(touch x).pl a.tfm", "pltotf -x.pl -x.tfm",
         "pltotf ../a.pl a.tfm", "pltotf a.pl", "", "   ", "% a comment"});
    EXPECT_EQ(runs.arguments,
              QList<QStringList>({{"zplr8r.pl", "zplr8r.tfm"}, {"zplb8r.pl", "zplb8r.tfm"}}));
    // Skipped lines are kept as written and in order: those with shell characters, a name that
    // starts with a hyphen, a path out of the folder, a missing second name, or another command
    // word. Empty and blank lines appear in neither list.
    EXPECT_EQ(runs.skipped, QStringList({"pltotf a.pl a.tfm; touch x", "pltotf $(touch x).pl a.tfm",
                                         "pltotf -x.pl -x.tfm", "pltotf ../a.pl a.tfm",
                                         "pltotf a.pl", "% a comment"}));
}

} // namespace
