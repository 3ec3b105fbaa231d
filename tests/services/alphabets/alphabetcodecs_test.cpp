// The master folder's files of a math alphabet job: the settings, read by
// position over the window's values, the adjustment lines and the metrics.
#include "mathfonts/alphabets/alphabetadjustments.h"
#include "mathfonts/alphabets/alphabetkinds.h"
#include "mathfonts/alphabets/alphabetmetrics.h"
#include "mathfonts/alphabets/alphabetsettings.h"

#include <gtest/gtest.h>

using namespace Alphabets;

namespace {

// Stands in for the window's values. Its five fields all differ from what kFullFile sets, so a
// field that comes out as written here shows that its line was not used. The path, the style name
// and the switch stay at the defaults of Settings.
Settings keptValues()
{
    Settings kept;
    kept.tfmName = "keptname";
    kept.fontName = "keptfont";
    kept.spacing = "50";
    kept.kind = 2;
    kept.spacingMethod = 1;
    return kept;
}

// The order is part of the format, since the lines are read by position: index 2 is the new TFM
// name, 4 the kind, 5 the spacing, 7 the switch. The cases below replace or cut lines by these
// indexes, so moving a line here changes what they test.
const QStringList kFullFile = {
    "srctfmname=cmr10", "srctfmpath=/t/fonts/tfm/public/cm/cmr10.tfm",
    "newtfm=cmmscr",    "newsty=cmmscr",
    "kind=1",           "spacing=30",
    "spacingmethod=2",  "spacingactive=0",
};

} // namespace

TEST(AlphabetSettings, LinesAreReadByPositionOverTheKeptValues)
{
    // Works on a copy, so one case cannot change the file that the next one starts from. The line
    // number counts from 0: with(4, ...) replaces the kind.
    const auto with = [](int line, const QString& text) {
        QStringList lines = kFullFile;
        lines[line] = text;
        return lines;
    };
    // The expected values follow the field order of Settings: TFM name, path, font name, style
    // name, kind, spacing, method, switch. Fields fall back in different ways: the names and the
    // spacing keep the window's value, whereas a missing or unusable kind or method becomes 0, not
    // the kept 2 or 1. A missing switch comes out as the opposite of hasAdjustments, while a
    // switch of "2" is read and gives false.
    const struct {
        const char* what;
        QStringList lines;
        bool hasAdjustments;
        Settings expected;
    } cases[] = {
        {"a whole file",
         kFullFile,
         true,
         {"cmr10", "/t/fonts/tfm/public/cm/cmr10.tfm", "cmmscr", "cmmscr", 1, "30", 2, false}},
        {"six lines, no adjustments: the controls enabled",
         kFullFile.mid(0, 6),
         false,
         {"cmr10", "/t/fonts/tfm/public/cm/cmr10.tfm", "cmmscr", "cmmscr", 1, "30", 0, true}},
        {"six lines beside adjustments: disabled",
         kFullFile.mid(0, 6),
         true,
         {"cmr10", "/t/fonts/tfm/public/cm/cmr10.tfm", "cmmscr", "cmmscr", 1, "30", 0, false}},
        {"kind 7, method 5, switch 2",
         with(4, "kind=7").mid(0, 6) + QStringList{"spacingmethod=5", "spacingactive=2"},
         false,
         {"cmr10", "/t/fonts/tfm/public/cm/cmr10.tfm", "cmmscr", "cmmscr", 0, "30", 0, false}},
        {"a value holding '=' is cut there",
         with(3, "newsty=ab=c"),
         true,
         {"cmr10", "/t/fonts/tfm/public/cm/cmr10.tfm", "cmmscr", "ab", 1, "30", 2, false}},
        {"a spacing of 0 keeps the amount",
         with(5, "spacing=0"),
         true,
         {"cmr10", "/t/fonts/tfm/public/cm/cmr10.tfm", "cmmscr", "cmmscr", 1, "50", 2, false}},
        {"a spacing is read as a whole number",
         with(5, "spacing= 25.7x"),
         true,
         {"cmr10", "/t/fonts/tfm/public/cm/cmr10.tfm", "cmmscr", "cmmscr", 1, "25", 2, false}},
        {"an empty switch counts as missing",
         with(7, "spacingactive="),
         false,
         {"cmr10", "/t/fonts/tfm/public/cm/cmr10.tfm", "cmmscr", "cmmscr", 1, "30", 2, true}},
        {"a line without '=' keeps its field",
         with(2, "newtfm"),
         true,
         {"cmr10", "/t/fonts/tfm/public/cm/cmr10.tfm", "keptfont", "cmmscr", 1, "30", 2, false}},
        {"a kind that is no number is 0",
         with(4, "kind=x"),
         true,
         {"cmr10", "/t/fonts/tfm/public/cm/cmr10.tfm", "cmmscr", "cmmscr", 0, "30", 2, false}},
        {"a short file keeps the rest",
         kFullFile.mid(0, 2),
         false,
         {"cmr10", "/t/fonts/tfm/public/cm/cmr10.tfm", "keptfont", "", 0, "50", 0, true}},
    };
    // Comparing field by field makes a failure name the field as well as the case, which one
    // comparison of the whole struct would not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Settings s = parseSettings(c.lines, keptValues(), c.hasAdjustments);
        EXPECT_EQ(s.tfmName, c.expected.tfmName);
        EXPECT_EQ(s.tfmPath, c.expected.tfmPath);
        EXPECT_EQ(s.fontName, c.expected.fontName);
        EXPECT_EQ(s.styName, c.expected.styName);
        EXPECT_EQ(s.kind, c.expected.kind);
        EXPECT_EQ(s.spacing, c.expected.spacing);
        EXPECT_EQ(s.spacingMethod, c.expected.spacingMethod);
        EXPECT_EQ(s.spacingActive, c.expected.spacingActive);
    }
}

// Ties the writer to the reader: both must agree on the order of the eight lines, because the
// reader goes by position.
TEST(AlphabetSettings, TheWrittenFileReadsBackAsWritten)
{
    // Kind 3 and method 1 are values the reader accepts. One out of range, such as kind 7, would
    // come back as 0 and the round trip would fail for another reason.
    const Settings written{
        "ptmri8t", "/t/fonts/tfm/adobe/times/ptmri8t.tfm", "timesmfrak", "timesmfrak", 3, "40", 1,
        false};
    const QByteArray text = formatSettings(written);
    EXPECT_EQ(text, "srctfmname=ptmri8t\nsrctfmpath=/t/fonts/tfm/adobe/times/ptmri8t.tfm\n"
                    "newtfm=timesmfrak\nnewsty=timesmfrak\nkind=3\nspacing=40\n"
                    "spacingmethod=1\nspacingactive=0\n");
    QStringList lines = QString::fromUtf8(text).split('\n');
    // The text ends in a line feed, so the split leaves an empty ninth element that is no line of
    // the file.
    lines.removeLast();
    // Without adjustments a missing switch would be read as true, so the false that comes back can
    // have come from the written "spacingactive=0" alone.
    const Settings back = parseSettings(lines, Settings{}, false);
    EXPECT_EQ(formatSettings(back), text);
}

// A usable line has a letter and four cells. "Q::12::" splits into Q and four cells, of which the
// second holds 12. "A:1:2:3" is one cell short and is dropped, as are blank lines and those that
// begin with "7" or "*". "Zeta" counts by its first letter.
TEST(AlphabetAdjustments, LinesSetOnlyTheirNonZeroCellsAndOddLinesAreSkipped)
{
    const QList<MathFonts::AdjustmentLine> lines =
        parseAdjustments({"Q::12::", "Q:0:0:0:0", "q:5:0:0:0", "   ", "", "z:-3:x:7abc:1",
                          "7:1:1:1:1", "A:1:2:3", "*:1:1:1:1", "Zeta:4:0:0:0"});
    // Has to stop the test on a mismatch, because the loop below uses the same index for both
    // lists.
    ASSERT_EQ(lines.size(), 5);
    // Rows 0 to 25 are A to Z and 26 to 51 are a to z: Q is 16, q is 26 + 16 = 42. An empty cell,
    // a 0 and the text "x" give no value, and "7abc" gives 7. A line of four zeros still yields an
    // entry, with no value in it.
    const struct {
        int row;
        std::array<std::optional<int>, 4> values;
    } expected[] = {
        {16, {std::nullopt, 12, std::nullopt, std::nullopt}}, {16, {}},
        {42, {5, std::nullopt, std::nullopt, std::nullopt}},  {51, {-3, std::nullopt, 7, 1}},
        {25, {4, std::nullopt, std::nullopt, std::nullopt}},
    };
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].row, expected[i].row);
        EXPECT_EQ(lines[i].values, expected[i].values);
    }
}

TEST(AlphabetAdjustments, OnlyLettersWithAnAdjustmentAreWrittenInRowOrder)
{
    Adjustments table{};
    EXPECT_EQ(formatAdjustments(table), "") << "a job without adjustments";
    // The rows are filled out of order, 31, 0, 51, so that the sorted output cannot come from the
    // order of assignment. Row 31 is f: 26 + 5.
    table[31] = {0, 25, -10, 0}; // f
    table[0] = {0, 0, 0, 3};     // A
    table[51] = {-1, 0, 0, 0};   // z
    const QByteArray text = formatAdjustments(table);
    EXPECT_EQ(text, "A:0:0:0:3\nf:0:25:-10:0\nz:-1:0:0:0\n");
    // The empty element after the last line feed stays in the list this time, as parseAdjustments
    // skips it: three entries come back, not four.
    QStringList lines = QString::fromUtf8(text).split('\n');
    const QList<MathFonts::AdjustmentLine> back = parseAdjustments(lines);
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[1].row, 31);
    EXPECT_EQ(back[1].values[1], 25);
    EXPECT_EQ(back[1].values[2], -10);
}

TEST(AlphabetMetrics, FiftyTwoLinesOfFourNumbersOrNothing)
{
    QStringList lines;
    // The first column differs in each row and the last repeats every seven rows, so a value taken
    // from the wrong row or column shows up: row 51 has 400 + 51 = 451, row 13 has 13 % 7 = 6.
    for (int row = 0; row < kRows; ++row)
        lines << QString::number(400 + row) + " -12 600 " + QString::number(row % 7);
    // What follows the 52nd line is not looked at, so the extra "junk" does no harm.
    const std::optional<Metrics> metrics = parseMetrics(lines + QStringList{"junk"});
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->gw[51], 451);
    EXPECT_EQ(metrics->leftside[0], -12);
    EXPECT_EQ(metrics->subpos[20], 600);
    EXPECT_EQ(metrics->ic[13], 6);

    EXPECT_FALSE(parseMetrics(lines.mid(0, 51))) << "51 lines";
    // One bad line rejects the whole file, with no partial result. The lines have three numbers, a
    // doubled space that breaks the single-space form, a word, and a number too large for a 32-bit
    // int.
    for (const char* bad : {"400 12 600", "400  12 600 3", "a 1 2 3", "99999999999 1 2 3"}) {
        SCOPED_TRACE(bad);
        QStringList damaged = lines;
        damaged[30] = bad;
        EXPECT_FALSE(parseMetrics(damaged));
    }
}

TEST(AlphabetKinds, EachKindHasItsSuffixAndCommand)
{
    // The name is the given prefix with the kind's suffix behind it: "cm" and "mscr" make "cmmscr"
    // for kind 1. The numbers are the ones stored in the settings file, so changing their order
    // would give saved jobs another alphabet.
    const struct {
        int kind;
        const char* name;
        const char* command;
    } kinds[] = {{0, "cmmcal", "mathcal"},
                 {1, "cmmscr", "mathscr"},
                 {2, "cmmbb", "mathbb"},
                 {3, "cmmfrak", "mathfrak"}};
    for (const auto& k : kinds) {
        EXPECT_EQ(proposedName("cm", k.kind), k.name);
        EXPECT_EQ(mathCommand(k.kind), k.command);
    }
}
