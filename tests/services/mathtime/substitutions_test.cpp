// The substitution file "subs" written from the substitute column and read
// back, the mtpro2 imitation's formulas, and the package's TDS places.
#include "mathfonts/mathtime/mt2imitation.h"
#include "mathfonts/mathtime/packageinstall.h"
#include "mathfonts/mathtime/substitutions.h"

#include <gtest/gtest.h>

using namespace MathTime;

namespace {

// Builds a full substitute column from the few cells a test names; the other rows stay empty,
// which means no substitute.
QStringList column(std::initializer_list<std::pair<int, const char*>> cells)
{
    QStringList rows(kGlyphRows);
    for (const auto& [row, name] : cells)
        rows[row] = name;
    return rows;
}

TEST(SubstitutionsFile, TheColumnBecomesNamesThenOneLinePerTfm)
{
    // The first line lists each name once, in order of first use. Each later line starts with the
    // index of a name in that list, followed by its rows: "0 5 47" gives rows 5 and 47 to the
    // first name.
    const struct {
        const char* what;
        QStringList cells;
        QByteArray text;
    } cases[] = {
        {"no substitutes: one line feed", column({}), "\n"},
        {"blank cells count as empty", column({{3, "   "}}), "\n"},
        {"rows 5 and 47 from one TFM, 24 from another",
         column({{5, "ptmri8t"}, {24, " pplri8t "}, {47, "ptmri8t"}}),
         "ptmri8t pplri8t\n0 5 47\n1 24\n"},
        {"names compare without case and keep the first spelling",
         column({{0, "ABC"}, {26, "abc"}, {60, "Abc"}}), "ABC\n0 0 26 60\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString refused;
        const std::optional<QByteArray> text = formatSubstitutions(c.cells, &refused);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, c.text);
        EXPECT_TRUE(refused.isEmpty());
    }
}

TEST(SubstitutionsFile, NamesThatCannotStandInTheDriverAreRefused)
{
    // A blank or tab inside a name would split it in two, since blanks separate the names on the
    // first line. One bad name refuses the whole column, though row 1 holds a good one, and the
    // name is handed back for the message.
    for (const char* name : {"ptm ri8t", "ptm\tri8t", "x}\\input", "-ptmri8t", "a/b", ".."}) {
        SCOPED_TRACE(name);
        QString refused;
        EXPECT_FALSE(formatSubstitutions(column({{1, "ptmri8t"}, {2, name}}), &refused));
        EXPECT_EQ(refused, QString(name).trimmed());
    }
}

TEST(SubstitutionsFile, ReadingGivesKindsUnsetCommandsAndTheRowMap)
{
    // Line 0: a bold row first makes a bold substitute though italic rows
    // follow; line 1 lists row 5 again, which then belongs to TFM 1.
    const Substitutions subs = parseSubstitutions("bold ital\n0 60 5 54\n1 5 0 52 53\n");
    EXPECT_EQ(subs.tfmlst, QStringList({"bold", "ital"}));
    // The first row listed on a line sets the kind for the whole TFM: 60 is a bold row, so 1; 5 is
    // an italic one, so 0.
    EXPECT_EQ(subs.tfmtype, QList<int>({1, 0}));
    // The unset commands follow the order of the line, and bold rows lose their suffix: 60 is G
    // and 54 is A. F stays in this list even though the next line takes row 5 over in the row map.
    EXPECT_EQ(subs.unsetlst[0], "\\unsetglyph{G} \\unsetglyph{F} \\unsetglyph{A}");
    EXPECT_EQ(subs.unsetlst[1], "\\unsetglyph{F} \\unsetglyph{A} \\unsetglyph{dotlessi} "
                                "\\unsetglyph{dotlessj}");
    const std::map<int, int> rows = {{0, 1}, {5, 1}, {52, 1}, {53, 1}, {54, 0}, {60, 0}};
    EXPECT_EQ(subs.subdict, rows);
    // The lists run parallel, one entry per TFM, and these two start out with neutral values.
    EXPECT_EQ(subs.xhlst, QList<int>({0, 0}));
    EXPECT_EQ(subs.enclst, QStringList({"", ""}));
}

TEST(SubstitutionsFile, WhatGivesNoSubstitutesAndWhatIsSkipped)
{
    // Names without any line of rows count as no substitutes at all, so the name list comes back
    // empty too.
    for (const char* text : {"", "\n", "  \n\n", "ptmri8t\n", "ptmri8t"}) {
        SCOPED_TRACE(text);
        const Substitutions subs = parseSubstitutions(text);
        EXPECT_TRUE(subs.tfmlst.isEmpty());
        EXPECT_TRUE(subs.subdict.empty());
    }
    // Hand-made lines: an index no name has, rows outside 0 to 105, words,
    // several blanks, CRLF.
    const Substitutions subs =
        parseSubstitutions("ptmri8t  pplri8t\r\n2 7\r\n0  106 -1 x 9\r\n1\r\n");
    // A name whose line has no rows still keeps its place, because the row map refers to names by
    // index.
    EXPECT_EQ(subs.tfmlst, QStringList({"ptmri8t", "pplri8t"}));
    EXPECT_EQ(subs.subdict, (std::map<int, int>{{9, 0}}));
    EXPECT_EQ(subs.unsetlst, QStringList({"\\unsetglyph{J}", ""}));
    EXPECT_EQ(subs.tfmtype, QList<int>({0, 0}));
}

TEST(SubstitutionsFile, WhatIsWrittenReadsBackRowForRow)
{
    const QStringList cells =
        column({{0, "ptmri8t"}, {21, "pplri8t"}, {52, "PTMRI8T"}, {80, "pplb8t"}, {105, "pplb8t"}});
    // The refused name may be a null pointer when all names are good.
    const std::optional<QByteArray> text = formatSubstitutions(cells, nullptr);
    ASSERT_TRUE(text);
    const Substitutions subs = parseSubstitutions(*text);
    QStringList back(kGlyphRows);
    for (const auto& [row, k] : subs.subdict)
        back[row] = subs.tfmlst[k];
    EXPECT_EQ(
        back,
        column(
            {{0, "ptmri8t"}, {21, "pplri8t"}, {52, "ptmri8t"}, {80, "pplb8t"}, {105, "pplb8t"}}));
    // The third TFM first appears at row 80, a bold row, hence kind 1.
    EXPECT_EQ(subs.tfmtype, QList<int>({0, 0, 1}));
}

TEST(Mtpro2Imitation, CopiesTheSidesAndTheSubscriptPoint)
{
    // Rows not set below must start at zero: row 105 fills in only some of its fields, and its
    // expected values count the rest as 0.
    GlyphMetrics text, mtpro2;
    // Row 0 equal; row 1 the worked case; row 105 all negative sides.
    for (GlyphMetrics* m : {&text, &mtpro2}) {
        m->width[0] = 600, m->left[0] = 20, m->advance[0] = 650, m->italic[0] = 30;
    }
    text.width[1] = 610, text.left[1] = 25, text.advance[1] = 680, text.italic[1] = 10;
    mtpro2.width[1] = 580, mtpro2.left[1] = 40, mtpro2.advance[1] = 660, mtpro2.italic[1] = 45;
    text.left[105] = -30, mtpro2.left[105] = -5, mtpro2.italic[105] = -7;
    const auto rows = imitateMtpro2(text, mtpro2);
    EXPECT_EQ(rows[0].left, 0);
    EXPECT_EQ(rows[0].right, 0);
    EXPECT_EQ(rows[0].subscript, 0);
    // left 40-25; subscript (610-580)+(25-40)+(660-680) = -5; right -5+(45-10).
    EXPECT_EQ(rows[1].left, 15);
    // The subscript value is the difference between the gaps right of the ink: 660 - 40 - 580 = 40
    // for mtpro2, 680 - 25 - 610 = 45 for the text font.
    EXPECT_EQ(rows[1].subscript, -5);
    EXPECT_EQ(rows[1].right, 30);
    EXPECT_EQ(rows[105].left, 25);
    EXPECT_EQ(rows[105].subscript, -25);
    // Right builds on the subscript value and adds the difference of the italic corrections: -25 +
    // (-7 - 0) = -32.
    EXPECT_EQ(rows[105].right, -32);
}

TEST(PackageInstall, TheFiveFilesInCopyOrderWithTheirTdsFolders)
{
    QStringList places;
    // Joining folder and name into one list checks the order as well as the places.
    for (const PackageFile& file : packageFiles("ppl"))
        places << file.folder + '/' + file.name;
    EXPECT_EQ(
        places,
        QStringList({"fonts/tfm/pctex/zpplmt/zpplmtmit.tfm", "fonts/vf/pctex/zpplmt/zpplmtmit.vf",
                     "fonts/tfm/pctex/zpplmt/zpplmtmbt.tfm", "fonts/vf/pctex/zpplmt/zpplmtmbt.vf",
                     "tex/latex/pctex/zpplmt/zpplmt.sty"}));
}

} // namespace
