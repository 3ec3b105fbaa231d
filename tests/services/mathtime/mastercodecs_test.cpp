// The files of a MathTime master folder: the glyph rows and their names,
// "settings", "adjustments" and the metric lines of "metrics" and
// "mt2vitals.txt".
#include "mathfonts/mathtime/adjustmentsfile.h"
#include "mathfonts/mathtime/glyphmetrics.h"
#include "mathfonts/mathtime/glyphrows.h"
#include "mathfonts/mathtime/mathtimesettings.h"

#include <gtest/gtest.h>

using namespace MathTime;

namespace {

// Splits written text into the list form that the parsers take. The final line feed leaves an
// empty last piece, which is checked and dropped; text without that line feed reports a failure
// and loses its last line.
QStringList linesOf(const QByteArray& text)
{
    QStringList lines = QString::fromUtf8(text).split(u'\n');
    EXPECT_EQ(lines.takeLast(), QString()) << "every line ends with a line feed";
    return lines;
}

// The 106 rows run in five blocks: italic capitals from 0, italic small letters from 26, the two
// dotless letters at 52 and 53, bold capitals from 54 and bold small letters from 80. Only bold
// names carry a suffix in the adjustments file, so a plain letter means italic.
TEST(GlyphRows, LabelsAndAdjustmentNamesFollowTheRowOrder)
{
    const struct {
        int row;
        const char* label;
        const char* name;
    } cases[] = {{0, "A-Italic", "A"},         {25, "Z-Italic", "Z"},
                 {26, "a-Italic", "a"},        {51, "z-Italic", "z"},
                 {52, "dotlessi", "dotlessi"}, {53, "dotlessj", "dotlessj"},
                 {54, "A-BoldRoman", "A-B"},   {79, "Z-BoldRoman", "Z-B"},
                 {80, "a-BoldRoman", "a-B"},   {105, "z-BoldRoman", "z-B"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(rowLabel(c.row).toStdString(), c.label);
        EXPECT_EQ(adjustmentName(c.row).toStdString(), c.name);
    }
}

// The round trip holds only while no two rows share a name.
TEST(GlyphRows, EveryRowsNameLeadsBackToItsRow)
{
    for (int row = 0; row < kGlyphRows; ++row)
        EXPECT_EQ(rowOfAdjustmentName(adjustmentName(row)), row) << row;
    // Case is ignored for the dotless names alone. For single letters it tells the rows apart: "z"
    // is 51 while "Z" is 25.
    const struct {
        const char* name;
        std::optional<int> row;
    } cases[] = {{"dotlessI", 52},    {"DOTLESSJ", 53},   {"z-B", 105},         {"z", 51},
                 {"1", std::nullopt}, {"", std::nullopt}, {"-AB", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(rowOfAdjustmentName(QString::fromLatin1(c.name)), c.row) << c.name;
}

// A settings file as a build writes it, with line 2 replaced by spacing.
QStringList settingsLines(const QString& spacing)
{
    // The parser goes by position, so the order of these twelve lines matters. Tests that replace
    // a line by index rely on it too: 4 is the scale and 11 the numerals.
    return {"-V",
            "+w",
            spacing,
            "textfamily=ppl",
            "scale=1.05",
            "ti=pplri8t",
            "tr=pplr8t",
            "b=pplb8t",
            "tif=/t/pplri8t.tfm",
            "trf=/t/pplr8t.tfm",
            "bf=/t/pplb8t.tfm",
            "num=-n"};
}

TEST(SettingsFile, SpacingHasTwoValuesOrOneTotalSplitInHalves)
{
    // Exactly two values are taken as left and right. With any other number of values the first is
    // a total, halved toward zero: -5 gives -2 and -2, and 7,8,9 gives 3 and 3. Fractions are cut
    // off, and text that is no number counts 0.
    const struct {
        const char* line;
        int left, right;
    } cases[] = {{"letterspacing=50,50", 50, 50}, {"letterspacing=30,-4", 30, -4},
                 {"letterspacing=100", 50, 50},   {"letterspacing=-5", -2, -2},
                 {"letterspacing=7,8,9", 3, 3},   {"letterspacing=12.7,x", 12, 0},
                 {"letterspacing=", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<Settings> settings = parseSettings(settingsLines(c.line));
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->left, c.left);
        EXPECT_EQ(settings->right, c.right);
    }
}

TEST(SettingsFile, ReadsEachLineByItsPosition)
{
    QStringList lines = settingsLines("letterspacing=50,50");
    lines[4] = "scale=1.1=2"; // the value ends at the next "="
    const std::optional<Settings> settings = parseSettings(lines);
    ASSERT_TRUE(settings);
    // A minus sign means keep and a plus sign means do not keep, for the numerals as well.
    EXPECT_TRUE(settings->keepV) << "compared without regard to case";
    EXPECT_FALSE(settings->keepW);
    EXPECT_EQ(settings->family, "ppl");
    // The scale stays text, so it is written back with the digits it was read with.
    EXPECT_EQ(settings->scale, "1.1");
    EXPECT_EQ(QStringList({settings->italicTfm, settings->romanTfm, settings->boldTfm}),
              QStringList({"pplri8t", "pplr8t", "pplb8t"}));
    EXPECT_EQ(settings->boldPath, "/t/pplb8t.tfm");
    EXPECT_EQ(settings->keepNumerals, true);
}

TEST(SettingsFile, TheNumeralsLineIsOptionalAndAShorterFileIsRefused)
{
    QStringList lines = settingsLines("letterspacing=50,50");
    lines[11] = "num=+n";
    EXPECT_EQ(parseSettings(lines)->keepNumerals, false);
    // A numerals line without "=" only leaves the choice open, whereas the same fault in the
    // spacing line below refuses the whole file.
    lines[11] = "num";
    EXPECT_EQ(parseSettings(lines)->keepNumerals, std::nullopt) << "no value: left as it is";
    lines.removeLast();
    ASSERT_TRUE(parseSettings(lines)) << "11 lines";
    EXPECT_EQ(parseSettings(lines)->keepNumerals, std::nullopt);
    lines.removeLast();
    EXPECT_FALSE(parseSettings(lines)) << "10 lines";
    // Back to twelve lines, so the refusal can come only from the missing "=".
    lines = settingsLines("letterspacing 50");
    EXPECT_FALSE(parseSettings(lines)) << "a key line without '='";
}

TEST(SettingsFile, WritesTwelveLinesThatReadBackTheSame)
{
    Settings settings;
    settings.keepW = true;
    settings.left = -12;
    settings.family = "ppl";
    settings.italicTfm = "pplri8t";
    settings.italicPath = "/t/pplri8t.tfm";
    settings.keepNumerals = true;
    const QByteArray text = formatSettings(settings);
    // Spacing is written as two values even when right is 0. A lone -12 would be read back as a
    // total and split into -6 and -6.
    EXPECT_EQ(text, "+v\n-w\nletterspacing=-12,0\ntextfamily=ppl\nscale=\nti=pplri8t\ntr=\nb=\n"
                    "tif=/t/pplri8t.tfm\ntrf=\nbf=\nnum=-n\n");
    const std::optional<Settings> back = parseSettings(linesOf(text));
    ASSERT_TRUE(back);
    // Comparing the two texts covers every written field at once, the empty ones included.
    EXPECT_EQ(formatSettings(*back), text);
}

TEST(AdjustmentsFile, LinesApplyByNameInAnyOrderSkippingBlankAndZero)
{
    // A zero, an empty field and a word all give no value, so they cannot be told apart after
    // reading. Blanks around a number are dropped, and 2.5 is cut to 2. Of the nine lines five
    // remain, in file order and not in row order.
    const QList<AdjustmentLine> lines =
        parseAdjustments({"z-B:1:2:3:4", "", "   ", "A::::", "A-B:0:0:0:0",
                          "dotlessI:-15: 7 :0:", "b:5", "?:1:1:1:1", "a:9:x:2.5:-0"});
    ASSERT_EQ(lines.size(), 5) << "blank, short and unnamed lines are skipped";
    const struct {
        int row;
        std::array<std::optional<int>, 4> values;
    } expected[] = {{105, {1, 2, 3, 4}},
                    {0, {}},
                    {54, {}},
                    {52, {-15, 7, std::nullopt, std::nullopt}},
                    {26, {9, std::nullopt, 2, std::nullopt}}};
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].row, expected[i].row);
        EXPECT_EQ(lines[i].values, expected[i].values);
    }
}

TEST(AdjustmentsFile, WritesEveryRowAndOnlyWholeNumbers)
{
    AdjustmentTable table;
    table[0] = {"", "", "", ""};
    // Fields are trimmed, and one that is no whole number is written empty. Were "1:2" copied as
    // it is, its colon would push the next value into a wrong field.
    table[52] = {" -15 ", "7", "1:2", "abc"};
    table[105] = {"1", "2", "3", "4"};
    const QStringList lines = linesOf(formatAdjustments(table));
    ASSERT_EQ(lines.size(), kGlyphRows);
    EXPECT_EQ(lines[0], "A::::");
    EXPECT_EQ(lines[52], "dotlessi:-15:7::") << "a ':' never enters a field";
    // Row 54 was never filled in, yet it gets its line, so that line number and row agree
    // throughout the file.
    EXPECT_EQ(lines[54], "A-B::::");
    EXPECT_EQ(lines[105], "z-B:1:2:3:4");
    const QList<AdjustmentLine> back = parseAdjustments(lines);
    ASSERT_EQ(back.size(), kGlyphRows);
    EXPECT_EQ(back[105].values, (std::array<std::optional<int>, 4>{1, 2, 3, 4}));
}

QStringList metricLines(const QString& line)
{
    return QStringList(kGlyphRows, line);
}

TEST(GlyphMetricsLines, NeedFourWholeNumbersOnEachOf106Lines)
{
    // Additional fields and additional lines are ignored, but one line too few refuses the file.
    // Two blanks in a row make an empty field, which is no number, and the last case does not fit
    // an int.
    const struct {
        QStringList lines;
        bool good;
    } cases[] = {{metricLines("1 2 3 4"), true},
                 {metricLines("1 -2 3 -4 extra fields"), true},
                 {metricLines("1 2 3 4") << "beyond 106", true},
                 {metricLines("1 2 3 4").mid(1), false},
                 {metricLines("1 2 3"), false},
                 {metricLines("1  2 3 4"), false},
                 {metricLines("1 2 3 4.5"), false},
                 {metricLines("1 2 3 99999999999"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.value(0).toStdString() + " x " + std::to_string(c.lines.size()));
        EXPECT_EQ(parseGlyphMetrics(c.lines).has_value(), c.good);
    }
}

TEST(GlyphMetricsLines, ColumnsReadAndWriteInTheirOrder)
{
    // Each column gets its own pattern, so two columns swapped in writing or reading would show.
    // Row 7 has 500 + 7, -7, 600 and 7 % 3 = 1.
    GlyphMetrics metrics;
    for (int row = 0; row < kGlyphRows; ++row) {
        metrics.width[row] = 500 + row;
        metrics.left[row] = -row;
        metrics.advance[row] = 600;
        metrics.italic[row] = row % 3;
    }
    const QStringList lines = linesOf(formatGlyphMetrics(metrics));
    ASSERT_EQ(lines.size(), kGlyphRows);
    EXPECT_EQ(lines[7], "507 -7 600 1");
    const std::optional<GlyphMetrics> back = parseGlyphMetrics(lines);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, metrics.width);
    EXPECT_EQ(back->left, metrics.left);
    EXPECT_EQ(back->advance, metrics.advance);
    EXPECT_EQ(back->italic, metrics.italic);
}

} // namespace
