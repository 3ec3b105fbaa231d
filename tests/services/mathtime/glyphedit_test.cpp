// The glyph adjustment editor's geometry and picking, without a window: the
// MathTime placement of a glyph's guides, the hit tests in their order and
// reach, drags and arrow keys, and what committing writes into the cells.
#include "mathfonts/glyphguides.h"
#include "mathfonts/mathtime/glyphedit.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using MathFonts::GlyphGuides;
using MathFonts::Guide;

// The spare room of the canvas is halved: (314 - 132) / 2 puts the origin at 91, and (303 - 148) /
// 2 puts the area top at 77, the half row dropped. A change here moves nearly every expected
// position below.
const QSize kCanvas(314, 303);
const QSize kPicture(130, 140);

// The glyph of the worked layout: left side 52, advance 611, italic
// correction 47, with the given adjustments.
GlyphGuides workedGlyph(std::array<int, 4> adjustments = {})
{
    GlyphGuides guides(MathTime::kEditorRules);
    // The adjustments go in as Left, Right, Subscript, Accent, the order of the cells; the fields
    // of GuideMoves have accent before subscript.
    guides.load(MathTime::guidePlacement({52, 611, 47, adjustments}), kPicture, kCanvas);
    return guides;
}

TEST(GlyphEditModel, TheWorkedLayout)
{
    // Five units make one pixel, rounded to the nearest: 52 / 5 = 10.4 gives 10, (611 + 47) / 5 =
    // 131.6 gives 132 and 611 / 5 = 122.2 gives 122. The italic correction counts for the right
    // guide but not for the subscript guide.
    const MathFonts::GuidePlacement placement = MathTime::guidePlacement({52, 611, 47, {}});
    EXPECT_EQ(placement.picture, 10);
    EXPECT_EQ(placement.right, 132);
    EXPECT_EQ(placement.subscript, 122);
    EXPECT_EQ(placement.accent, 0);

    const GlyphGuides guides = workedGlyph();
    EXPECT_EQ(guides.areaHeight(), 148);
    EXPECT_EQ(guides.origin(), 91);
    EXPECT_EQ(guides.areaTop(), 77);
    EXPECT_EQ(guides.pictureAt(), QPoint(101, 85));
    // The band keeps 2 pixels clear of each side guide, hence 132 - 4 = 128.
    EXPECT_EQ(guides.band(), QRect(93, 77, 128, 35));
    EXPECT_EQ(guides.leftGuide(), QLine(91, 77, 91, 225));
    EXPECT_EQ(guides.rightGuide(), QLine(223, 77, 223, 225));
    EXPECT_EQ(guides.markerAt(), QPoint(126, 77));
    // Drawn one pixel left of x 213, the point from which presses are measured, and reaching from
    // 15 rows below the area's bottom at 225 to 30 rows above it.
    EXPECT_EQ(guides.subscriptGuide(), QLine(212, 240, 212, 195));
}

TEST(GlyphEditModel, LeftGuideDraggedThreePixelsLeftCommitsLeft15AndStaysBesideThePicture)
{
    GlyphGuides guides = workedGlyph();
    EXPECT_EQ(guides.press({91, 150}), Guide::Left);
    // Drag and release take pointer positions, not steps, so the move is 88 - 91 = -3. Left grows
    // as its guide goes left, 5 units to the pixel, which gives 15.
    guides.drag(89);
    guides.release(88);
    const auto cells = MathFonts::committedCells({"", "", "", ""}, guides.moves());
    EXPECT_EQ(cells, (std::array<QString, 4>{"15", "0", "0", "0"}));

    const MathFonts::GuidePlacement reloaded =
        MathTime::guidePlacement({52, 611, 47, {15, 0, 0, 0}});
    // Left is added to all three distances: 67 / 5 = 13.4, 673 / 5 = 134.6 and 626 / 5 = 125.2.
    EXPECT_EQ(reloaded.picture, 13);
    EXPECT_EQ(reloaded.right, 135);
    EXPECT_EQ(reloaded.subscript, 125);
    guides.load(reloaded, kPicture, kCanvas);
    // The wider box is centred anew, (314 - 135) / 2 = 89.5 cut to 89, so the guide does not stay
    // at 88 where it was released.
    EXPECT_EQ(guides.origin(), 89);
    EXPECT_EQ(guides.pictureAt().x(), 102);
    EXPECT_EQ(guides.leftGuide().x1(), 89);
    EXPECT_EQ(guides.rightGuide().x1(), 224);
    EXPECT_EQ(guides.moves().left, 0) << "loading clears the moves";
    EXPECT_EQ(guides.picked(), Guide::None);
}

// The worked layout: origin 91, glyph area from y 77, 148 rows high; right
// guide x 223, accent point x 157, subscript guide x 213.
TEST(GlyphEditModel, PressesPickTheFirstGuideInReach)
{
    // A side or subscript guide is in reach at fewer than 4 pixels, the accent point at fewer than
    // 40. With the area's bottom at 225, the right guide is picked down to row 209 and the
    // subscript guide from 225 - 33 = 192 on.
    const struct {
        QPoint at;
        Guide picked;
        const char* why;
    } cases[] = {
        {{94, 300}, Guide::Left, "3 pixels right of the left guide, far below"},
        {{95, 150}, Guide::None, "exactly 4 pixels from the left guide"},
        {{87, 150}, Guide::None, "exactly 4 pixels left of the left guide"},
        {{226, 100}, Guide::Right, "3 pixels from the right guide"},
        {{227, 100}, Guide::None, "exactly 4 pixels from the right guide"},
        {{223, 209}, Guide::Right, "the 16th row from the bottom of the glyph area"},
        {{223, 210}, Guide::None, "in the lowest 15 rows the right guide is not picked"},
        {{196, 112}, Guide::Accent, "39 pixels from the accent point, in row 35"},
        {{197, 112}, Guide::None, "exactly 40 pixels from the accent point"},
        {{157, 113}, Guide::None, "below the marker's 36 rows"},
        {{118, 10}, Guide::Accent, "above the glyph area"},
        {{215, 192}, Guide::Subscript, "in the lowest 33 rows"},
        {{215, 191}, Guide::None, "just above the subscript guide's rows"},
        {{213, 302}, Guide::Subscript, "below the glyph area"},
        {{217, 250}, Guide::None, "exactly 4 pixels from the subscript guide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh glyph for each case keeps an earlier pick from deciding the result.
        GlyphGuides guides = workedGlyph();
        EXPECT_EQ(guides.press(c.at), c.picked);
        EXPECT_EQ(guides.picked(), c.picked);
    }
}

TEST(GlyphEditModel, WhereGuidesOverlapTheOrderDecides)
{
    GlyphGuides guides(MathTime::kEditorRules);
    // A box 6 pixels wide: both side guides and the accent point within reach.
    guides.load({.picture = 0, .right = 6, .subscript = 4, .accent = 0, .band = 2}, {20, 100},
                {100, 200});
    const int origin = guides.origin();
    const int top = guides.areaTop();
    // Both side guides are 3 pixels away here, so the order alone decides. One pixel further the
    // left guide is out of reach.
    EXPECT_EQ(guides.press({origin + 3, top + 10}), Guide::Left);
    EXPECT_EQ(guides.press({origin + 4, top + 10}), Guide::Right);
    EXPECT_EQ(guides.press({origin + 7, top + 10}), Guide::Right) << "before the marker";
    // The right guide is now exactly 4 pixels away, while the accent point, in the middle at 3, is
    // only 7 away.
    EXPECT_EQ(guides.press({origin + 10, top + 10}), Guide::Accent);
    // The right guide's lowest rows: the subscript guide 2 pixels away is picked.
    EXPECT_EQ(guides.press({origin + 6, top + 100}), Guide::Subscript);
}

TEST(GlyphEditModel, DragsReleasesAndArrowKeysMoveOnlyThePickedGuide)
{
    GlyphGuides guides = workedGlyph();
    EXPECT_FALSE(guides.nudge(1)) << "nothing picked";
    ASSERT_EQ(guides.press({223, 100}), Guide::Right);
    // The move is measured from the press, so the steps to 230 and 226 leave no trace once the
    // release ends at 220: 220 - 223 = -3.
    guides.drag(230);
    guides.drag(226);
    guides.release(220); // a last step the drags did not report
    EXPECT_EQ(guides.moves().right, -3);
    EXPECT_EQ(guides.rightGuide().x1(), 220);
    // The marker stays above the middle between the side guides: 155.5 - 31.
    EXPECT_EQ(guides.markerAt().x(), 124);
    EXPECT_TRUE(guides.nudge(1)) << "the pick outlasts the release";
    EXPECT_EQ(guides.moves().right, -2);
    EXPECT_EQ(guides.press({221, 60}), Guide::Right) << "picked where it now stands";

    // A press that hits nothing clears the pick but keeps the moves already made.
    EXPECT_EQ(guides.press({30, 150}), Guide::None);
    EXPECT_FALSE(guides.nudge(-1));
    guides.drag(10);
    EXPECT_EQ(guides.moves().left, 0);
    EXPECT_EQ(guides.moves().right, -2);
    EXPECT_EQ(guides.moves().accent, 0);
    EXPECT_EQ(guides.moves().subscript, 0);

    ASSERT_EQ(guides.press({157, 90}), Guide::Accent);
    EXPECT_TRUE(guides.nudge(-1));
    ASSERT_EQ(guides.press({213, 200}), Guide::Subscript);
    guides.drag(217);
    // Worked by cell: 12 - 2 * 5 = 2, 7 + 4 * 5 = 27 and 0 - 1 * 5 = -5.
    const auto cells = MathFonts::committedCells({"", "12", "007", "x"}, guides.moves());
    EXPECT_EQ(cells, (std::array<QString, 4>{"0", "2", "27", "-5"}))
        << "every cell rewritten as a whole number; text that is no number counts 0";
}

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(GlyphEditModel, MetricsAndCellsAtTheLimitsOfAnIntAddUpWithoutOverflow)
{
    constexpr int kMaxPixels = 429496729;  // 2147483647 / 5
    constexpr int kMinPixels = -429496730; // -2147483648 / 5
    struct Case {
        MathTime::GlyphPlace glyph;
        MathFonts::GuidePlacement placement; // picture, right, subscript, accent, band
    };
    // In the last case the picture sums to max + min = -1, which is -0.2 pixels. The right and
    // subscript guides each sum to one below the least int and are held there. The band is taken
    // from the pixels after the division, so subtracting 4 cannot overflow.
    const Case cases[] = {
        {{0, kMax, kMax, {kMax, kMax, kMax, kMax}},
         {kMaxPixels, kMaxPixels, kMaxPixels, kMaxPixels, kMaxPixels - 4}},
        {{kMin, kMin, kMin, {kMin, kMin, kMin, kMin}},
         {kMinPixels, kMinPixels, kMinPixels, kMinPixels, kMinPixels - 4}},
        // Summed exactly before the sum is held within an int: -1 is 0 pixels.
        {{kMax, kMin, kMax, {kMin, 0, kMax, 0}}, {0, kMinPixels, kMinPixels, 0, kMinPixels - 4}},
    };
    for (const Case& c : cases) {
        const MathFonts::GuidePlacement placement = MathTime::guidePlacement(c.glyph);
        SCOPED_TRACE(c.glyph.leftSide);
        EXPECT_EQ(placement.picture, c.placement.picture);
        EXPECT_EQ(placement.right, c.placement.right);
        EXPECT_EQ(placement.subscript, c.placement.subscript);
        EXPECT_EQ(placement.accent, c.placement.accent);
        EXPECT_EQ(placement.band, c.placement.band);
    }
}

TEST(GlyphEditModel, CommittedCellsAreHeldWithinAnInt)
{
    // One pixel moved on every guide: Left 5 smaller, the others 5 larger.
    const MathFonts::GuideMoves moved{.left = 1, .right = 1, .accent = 1, .subscript = 1};
    struct Case {
        std::array<QString, 4> cells; // Left, Right, Subscript, Accent
        MathFonts::GuideMoves moves;
        std::array<QString, 4> committed;
    };
    // In the last case 2.5 - 5 = -2.5 becomes -3, halves going away from zero; rounding the cell
    // first would give 3 - 5 = -2. The first case shows that a number too long for an int is held
    // at the limit, not counted as 0 like other text.
    const Case cases[] = {
        {{"9999999999", "-9999999999", "99999999999999999999999", "2147483647"},
         {},
         {"2147483647", "-2147483648", "2147483647", "2147483647"}},
        {{"-2147483648", "2147483647", "2147483645", "-2147483648"},
         moved,
         {"-2147483648", "2147483647", "2147483647", "-2147483643"}},
        // The sum is rounded, not the cell before the move is added.
        {{"2.5", "-2.5", "12.6", "-0.4"}, moved, {"-3", "3", "18", "5"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathFonts::committedCells(c.cells, c.moves), c.committed)
            << c.cells[0].toStdString();
}

TEST(GlyphEditModel, WithoutAPictureNothingIsPicked)
{
    GlyphGuides guides(MathTime::kEditorRules);
    // A default QSize is not a valid size. The press below lands right on the left guide's usual
    // place, so only the lack of a picture explains the miss.
    guides.load(MathTime::guidePlacement({52, 611, 47, {}}), QSize(), kCanvas);
    EXPECT_FALSE(guides.hasPicture());
    EXPECT_EQ(guides.press({91, 150}), Guide::None);
    EXPECT_FALSE(guides.nudge(1));
    guides.load({.right = 3, .band = -1}, kPicture, kCanvas);
    EXPECT_TRUE(guides.band().isEmpty()) << "too narrow a box has no band";
}

TEST(GlyphEditModel, RowsWrapAndCarryTheEditorsNames)
{
    // The third argument is the number of rows, so the last row before the wrap is one less: 105
    // of 106, or 51 of 52.
    EXPECT_EQ(MathFonts::steppedRow(105, 1, 106), 0);
    EXPECT_EQ(MathFonts::steppedRow(0, -1, 106), 105);
    EXPECT_EQ(MathFonts::steppedRow(51, 1, 52), 0);
    EXPECT_EQ(MathFonts::steppedRow(7, 1, 106), 8);
    // These names are not those of rowLabel, which has A-BoldRoman where the editor has A-Bold.
    const struct {
        int row;
        const char* name;
    } names[] = {{0, "A-Italic"},  {25, "Z-Italic"}, {26, "a-Italic"}, {51, "z-Italic"},
                 {52, "dotlessi"}, {53, "dotlessj"}, {54, "A-Bold"},   {105, "z-Bold"}};
    for (const auto& n : names)
        EXPECT_EQ(MathTime::editorGlyphName(n.row), n.name) << n.row;
    // Picture files count from 1 and rows from 0.
    EXPECT_EQ(MathTime::glyphPictureName(105), "gl106.png");
    EXPECT_EQ(MathTime::referencePictureName(0), "mtp1.png");
}

} // namespace
