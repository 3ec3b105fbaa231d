// The math alphabet window's glyph adjustment editor: where a letter's guides
// stand and which one a press picks, the editor under real mouse and key
// events with its commits into the glyph list and xx, and the glyph list's
// double-click that opens it.
#include "mathfonts/alphabets/alphabetmetrics.h"
#include "mathfonts/alphabets/glyphwindowma.h"
#include "mathfonts/alphabets/letterguides.h"
#include "mathfonts/glyphdrawingwidget.h"
#include "platform/listbox.h"
#include "tests/alphabets/alphabetfixture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <limits>

namespace {

using MathFonts::GlyphGuides;
using MathFonts::Guide;

const QSize kCanvas(433, 325);
const QSize kPicture(130, 140);
const QColor kInk(0, 0, 255);

// The letter of the worked layout: left side 52, advance width 611, italic
// correction 47. Its origin is at x 151, its picture at (161, 96), its right
// guide at x 282, its subscript guide around x 273 and its accent point at
// x 216.5; the glyph area runs from y 89 for 147 rows.
const Alphabets::LetterPlace kWorked{52, 611, 47, {}};
// A letter so narrow that its right and subscript guides stand 2 pixels right
// of its left guide: origin 215, glyph area from y 89.
const Alphabets::LetterPlace kNarrow{0, 10, 0, {}};

GlyphGuides laidOut(const Alphabets::LetterPlace& letter)
{
    GlyphGuides guides(Alphabets::kEditorRules);
    guides.load(Alphabets::guidePlacement(letter), kPicture, kCanvas);
    return guides;
}

TEST(LetterGuides, PlacesEachDistanceInWholePixelsOnItsOwn)
{
    struct Case {
        Alphabets::LetterPlace letter;
        MathFonts::GuidePlacement placement; // picture, right, subscript, accent, band
    };
    const Case cases[] = {
        {kWorked, {10, 131, 122, 0, 117}},
        // 0.6 and 1.6 pixels round up apart, though 2.2 together round down.
        {{3, 11, 0, {}}, {1, 3, 3, 0, -2}},
        // Left shifts the picture only; Right, Subscript and Accent their own guides.
        {{52, 611, 47, {-15, 10, -8, -7}}, {7, 130, 117, -1, 119}},
        {{52, 611, 47, {0, 0, 0, -8}}, {10, 131, 122, -2, 117}},
    };
    for (const Case& c : cases) {
        const MathFonts::GuidePlacement placement = Alphabets::guidePlacement(c.letter);
        SCOPED_TRACE(c.letter.leftSide);
        EXPECT_EQ(placement.picture, c.placement.picture);
        EXPECT_EQ(placement.right, c.placement.right);
        EXPECT_EQ(placement.subscript, c.placement.subscript);
        EXPECT_EQ(placement.accent, c.placement.accent);
        EXPECT_EQ(placement.band, c.placement.band);
    }

    const GlyphGuides guides = laidOut(kWorked);
    EXPECT_EQ(guides.pictureAt(), QPoint(161, 96));
    EXPECT_EQ(guides.leftGuide(), QLine(151, 89, 151, 236));
    EXPECT_EQ(guides.rightGuide(), QLine(282, 89, 282, 236));
    EXPECT_EQ(guides.markerAt(), QPoint(185, 89));
    EXPECT_EQ(guides.subscriptGuide(), QLine(272, 251, 272, 206));
    EXPECT_EQ(guides.band(), QRect(153, 89, 117, 35));
}

TEST(LetterGuides, MetricsAndCellsAtTheLimitsOfAnIntAddUpWithoutOverflow)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Each distance is summed exactly, held within an int and then turned into pixels.
    constexpr int kMaxPixels = 429496729;  // 2147483647 / 5
    constexpr int kMinPixels = -429496730; // -2147483648 / 5
    struct Case {
        Alphabets::LetterPlace letter;
        MathFonts::GuidePlacement placement; // picture, right, subscript, accent, band
    };
    const Case cases[] = {
        {{0, kMax, kMax, {0, kMax, kMax, kMax}},
         {0, kMaxPixels, kMaxPixels, kMaxPixels, kMaxPixels - 4}},
        {{kMax, 0, 0, {kMax, 0, 0, 0}}, {kMaxPixels, 0, 0, 0, -kMaxPixels - 4}},
        // The width's parts overflow an int on their own but not together.
        {{kMin, kMax, 0, {kMin, kMin, kMin, kMin}},
         {kMinPixels, -1, -1, kMinPixels, kMaxPixels - 4}},
    };
    for (const Case& c : cases) {
        const MathFonts::GuidePlacement placement = Alphabets::guidePlacement(c.letter);
        SCOPED_TRACE(c.letter.leftSide);
        EXPECT_EQ(placement.picture, c.placement.picture);
        EXPECT_EQ(placement.right, c.placement.right);
        EXPECT_EQ(placement.subscript, c.placement.subscript);
        EXPECT_EQ(placement.accent, c.placement.accent);
        EXPECT_EQ(placement.band, c.placement.band);
        const GlyphGuides guides = laidOut(c.letter);
        EXPECT_EQ(guides.rightGuide().x1() - guides.leftGuide().x1(), c.placement.right);
    }
}

TEST(LetterGuides, APressPicksTheFirstGuideInReachOfItsRows)
{
    struct Case {
        const Alphabets::LetterPlace* letter;
        QPoint at;
        Guide picked;
        const char* why;
    };
    const Case cases[] = {
        {&kWorked, {154, 150}, Guide::Left, "3 pixels from the left guide"},
        {&kWorked, {155, 150}, Guide::None, "4 pixels from it"},
        {&kWorked, {148, 400}, Guide::Left, "at any height"},
        {&kNarrow, {218, 229}, Guide::Left, "the left guide first, though the others are as near"},
        {&kWorked, {279, 220}, Guide::Right, "above the bottom 15 rows"},
        {&kWorked, {282, 221}, Guide::None, "the right guide not in the bottom 15 rows"},
        {&kNarrow, {220, 220}, Guide::Right, "the right guide before the subscript guide"},
        {&kNarrow, {220, 221}, Guide::Subscript, "the subscript guide where the right one is not"},
        {&kWorked, {216, 128}, Guide::Accent, "the marker in the top 40 rows"},
        {&kWorked, {216, 129}, Guide::None, "not below them"},
        {&kWorked, {216, 0}, Guide::Accent, "and above the glyph area"},
        {&kWorked, {177, 100}, Guide::Accent, "39.5 pixels from the accent point"},
        {&kWorked, {256, 100}, Guide::Accent, "39.5 pixels to its right"},
        {&kWorked, {176, 100}, Guide::None, "40.5 pixels from it"},
        {&kWorked, {273, 203}, Guide::Subscript, "in the bottom 33 rows"},
        {&kWorked, {273, 202}, Guide::None, "not above them"},
        {&kWorked, {276, 300}, Guide::Subscript, "and below the glyph area"},
        {&kWorked, {277, 300}, Guide::None, "4 pixels from its middle column"},
        {&kWorked, {30, 30}, Guide::None, "away from every guide"},
    };
    for (const Case& c : cases) {
        GlyphGuides guides = laidOut(*c.letter);
        EXPECT_EQ(guides.press(c.at), c.picked) << c.why;
    }
}

// A picture of a letter in one colour.
QByteArray letterPicture()
{
    QImage image(kPicture, QImage::Format_RGB32);
    image.fill(kInk);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

class GlyphWindowMATest : public AlphabetTest {
protected:
    void SetUp() override
    {
        AlphabetTest::SetUp();
        ASSERT_TRUE(MathTimeStandIn::installSupportTree(texmf));
        master = folder("master");
        // The job has its metrics (set below) and the pictures of "A", "B"
        // and "z".
        ASSERT_TRUE(writeFile(master + "/metrics", Alphabets::formatMetrics({})));
        for (int number : {1, 2, 52})
            ASSERT_TRUE(
                writeFile(master + "/imgs/gl" + QString::number(number) + ".png", letterPicture()));
        window = MathAlphabetWin();
        ASSERT_TRUE(window);
        window->Listbox2_DropObject({master});
        ASSERT_TRUE(window->ready);
        ASSERT_FALSE(window->needglyphs);
        ASSERT_FALSE(window->needMetrics);
        for (int row : {0, 1, 51}) {
            window->leftside[row] = kWorked.leftSide;
            window->subpos[row] = kWorked.advance;
            window->ic[row] = kWorked.italic;
        }
        window->dirty = 0;
    }

    // Opens the editor on row through the math alphabet window; act runs
    // while it is shown and must close it.
    void edit(int row, std::function<void(class glyphwindowMA*)> act)
    {
        ui.onModal([act](QDialog* dialog) { act(static_cast<class glyphwindowMA*>(dialog)); });
        window->mrow = row;
        window->glyphwin();
    }

    QStringList cells(int row) const
    {
        QStringList texts;
        for (int column = 1; column <= 4; ++column)
            texts << window->Listbox1->cell(row, column);
        return texts;
    }

    std::array<int, 4> xx(int row) const
    {
        return {window->xx[1][row], window->xx[2][row], window->xx[3][row], window->xx[4][row]};
    }

    static void drag(GlyphDrawing* canvas, QPoint from, QPoint to)
    {
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    }

    QString master;
    QPointer<class MathAlphabetWin> window;
};

const QStringList kZeros{"0", "0", "0", "0"};
const QStringList kBlank{"", "", "", ""};

TEST_F(GlyphWindowMATest, GuideDragsAndArrowKeysGoIntoTheCellsAndXxOfTheLetterLeft)
{
    window->Listbox1->setCell(0, 3, "abc");
    window->Listbox1->setCell(0, 4, "007");
    window->xx[4][0] = 7; // as the last build took it
    edit(0, [this](class glyphwindowMA* editor) {
        EXPECT_EQ(editor->windowTitle(), "Glyph adjustments");
        EXPECT_EQ(editor->size(), QSize(450, 400));
        GlyphDrawing* canvas = editor->Canvas1;
        EXPECT_EQ(canvas->size(), kCanvas);
        EXPECT_EQ(canvas->guides().leftGuide().x1(), 151) << "placed by the cells, 0 so far";

        drag(canvas, {151, 150}, {154, 150});
        const QImage drawn = canvas->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(154, 150), QColor(Qt::red)) << "the picked guide";
        EXPECT_EQ(drawn.pixelColor(282, 150), QColor(Qt::black)) << "the right guide";
        EXPECT_EQ(drawn.pixelColor(200, 150), kInk) << "the picture";
        EXPECT_EQ(drawn.pixelColor(200, 123), QColor(Qt::white)) << "the band over its top";
        EXPECT_EQ(drawn.pixelColor(200, 124), kInk);
        for (int x : {272, 274})
            EXPECT_EQ(drawn.pixelColor(x, 240), QColor(Qt::black)) << "the subscript guide";

        // The right guide 3 pixels left, the last by the arrow keys.
        drag(canvas, {282, 150}, {280, 150});
        QTest::keyClick(editor->PushButton3, Qt::Key_Left);
        QTest::mouseClick(editor->PushButton3, Qt::LeftButton);
        EXPECT_EQ(editor->target, 1);
        EXPECT_EQ(cells(0), QStringList({"-15", "-15", "0", "7"}));
        EXPECT_EQ(xx(0), (std::array<int, 4>{-15, -15, 0, 7}));

        QTest::mouseClick(editor->PushButton4, Qt::LeftButton);
        EXPECT_EQ(cells(1), kZeros) << "Prev rewrites the row it leaves";
        // Back on "A", laid out from the new cells: the picture 3 pixels nearer
        // the origin, the right guide 6 pixels nearer.
        EXPECT_EQ(canvas->guides().picked(), Guide::None);
        EXPECT_EQ(canvas->guides().pictureAt().x() - canvas->guides().origin(), 7);
        EXPECT_EQ(canvas->guides().rightGuide().x1() - canvas->guides().origin(), 125);

        drag(canvas, {216, 100}, {226, 100}); // the marker, not kept
        QTest::mouseClick(editor->PushButton2, Qt::LeftButton);
    });
    EXPECT_EQ(ui.modalTitles, QStringList{"Glyph adjustments"});
    EXPECT_EQ(cells(0), QStringList({"-15", "-15", "0", "7"}));
    EXPECT_EQ(xx(0), (std::array<int, 4>{-15, -15, 0, 7}));
    EXPECT_EQ(cells(2), kBlank);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
}

TEST_F(GlyphWindowMATest, GuidesStandWhereTheCellsPutThemThoughNoBuildReadTheList)
{
    // A restored adjustment of the letter's right side; the build that the
    // double-click starts stops before it reads the glyph list (this job has
    // no base tfm), so xx still holds 0.
    ASSERT_TRUE(writeFile(master + "/adjustments", "A:0:25:0:0\n"));
    ui.answerYes(); // "Replace with new master folder?"
    window->Listbox2_DropObject({master});
    ASSERT_EQ(cells(0), QStringList({"", "25", "", ""}));
    window->leftside[0] = kWorked.leftSide;
    window->subpos[0] = kWorked.advance;
    window->ic[0] = kWorked.italic;
    window->dirty = 1;
    window->mrow = 0;
    window->mcol = 0;
    ui.onModal([this](QDialog* dialog) {
        auto* editor = static_cast<class glyphwindowMA*>(dialog);
        EXPECT_EQ(xx(0), (std::array<int, 4>{})) << "no build read the list";
        GlyphDrawing* canvas = editor->Canvas1;
        // 5 pixels further from the origin than on an empty row; the wider
        // box is centred 3 pixels further left.
        EXPECT_EQ(canvas->guides().origin(), 148);
        EXPECT_EQ(canvas->guides().rightGuide().x1(), 284);
        drag(canvas, {284, 150}, {286, 150});
        QTest::mouseClick(editor->PushButton3, Qt::LeftButton);
        editor->reject();
    });
    window->Listbox1_DoubleClick();
    EXPECT_EQ(ui.modalTitles, QStringList{"Glyph adjustments"});
    EXPECT_EQ(cells(0), QStringList({"0", "35", "0", "0"})) << "25 counted once";
    EXPECT_EQ(xx(0), (std::array<int, 4>{0, 35, 0, 0}));
}

TEST_F(GlyphWindowMATest, CellsBeyondAnIntAreHeldAtItsLimitsWhenTheLetterIsLeft)
{
    const QStringList huge{"-9999999999", "9999999999", "2147483647", "-2147483648"};
    for (int column = 1; column <= 4; ++column)
        window->Listbox1->setCell(0, column, huge[column - 1]);
    window->dirty = 0;
    edit(0, [](class glyphwindowMA* editor) {
        GlyphDrawing* canvas = editor->Canvas1;
        // The picture lies far left of the origin and the right guide far
        // right of the picture: the box is 10 pixels wide.
        EXPECT_EQ(canvas->guides().rightGuide().x1() - canvas->guides().origin(), 10);
        const int left = canvas->guides().leftGuide().x1();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, {left, 150});
        ASSERT_EQ(canvas->guides().picked(), Guide::Left);
        QTest::keyClick(editor, Qt::Key_Right); // Left 5 smaller still
        QTest::mouseClick(editor->PushButton3, Qt::LeftButton);
        editor->reject();
    });
    EXPECT_EQ(cells(0), QStringList({"-2147483648", "2147483647", "2147483647", "-2147483648"}));
    EXPECT_EQ(xx(0), (std::array<int, 4>{
                         std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                         std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}));
}

TEST_F(GlyphWindowMATest, NextOnZWrapsToAAndPrevOnAToZ)
{
    edit(51, [this](class glyphwindowMA* editor) {
        QTest::mouseClick(editor->PushButton3, Qt::LeftButton);
        EXPECT_EQ(editor->target, 0);
        EXPECT_EQ(cells(51), kZeros);
        EXPECT_EQ(cells(0), kBlank);
        QTest::mouseClick(editor->PushButton4, Qt::LeftButton);
        EXPECT_EQ(editor->target, 51);
        EXPECT_EQ(cells(0), kZeros);
        EXPECT_FALSE(editor->pic1.isNull()) << "z's picture";
        editor->close(); // the close box is "Cancel"
    });
    EXPECT_EQ(cells(50), kBlank);
}

TEST_F(GlyphWindowMATest, DoneWritesTheLetterAndClosesBeforeTheBuild)
{
    window->Listbox1->setCell(1, 4, "20");
    window->xx[4][1] = 20;
    edit(1, [](class glyphwindowMA* editor) {
        GlyphDrawing* canvas = editor->Canvas1;
        // The accent point stands 4 pixels right of the middle.
        const QPoint marker(220, 100);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, marker);
        ASSERT_EQ(canvas->guides().picked(), Guide::Accent);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(editor, Qt::Key_Right);
        QTest::mouseClick(editor->PushButton1, Qt::LeftButton);
        EXPECT_FALSE(editor->isVisible());
    });
    EXPECT_EQ(cells(1), QStringList({"0", "0", "0", "35"}));
    EXPECT_EQ(xx(1), (std::array<int, 4>{0, 0, 0, 35}));
}

TEST_F(GlyphWindowMATest, ADoubleClickOnALetterOpensTheEditorOnItAtOnceWhenThePicturesExist)
{
    QWidget* list = window->Listbox1->viewport();
    window->Listbox1->scrollToItem(window->Listbox1->topLevelItem(1));
    window->Listbox1->setCurrentItem(window->Listbox1->topLevelItem(1));
    window->dirty = 0;
    ui.onModal([](QDialog* dialog) {
        EXPECT_EQ(static_cast<class glyphwindowMA*>(dialog)->target, 1);
        dialog->reject();
    });
    QTest::mouseDClick(list, Qt::LeftButton, {}, cellCentre(window->Listbox1, 1, 0));
    EXPECT_EQ(window->mrow, 1);
    EXPECT_EQ(ui.modalTitles, QStringList{"Glyph adjustments"});
    EXPECT_TRUE(window->TextArea1->toPlainText().isEmpty()) << "no build";

    // A double-click on an adjustment edits it; no editor opens.
    for (int column = 1; column <= 4; ++column) {
        QTest::mouseDClick(list, Qt::LeftButton, {}, cellCentre(window->Listbox1, 1, column));
        EXPECT_EQ(window->mcol, column);
    }
    EXPECT_EQ(ui.modalTitles.size(), 1);

    window->ready = false;
    window->mcol = 0;
    window->Listbox1_DoubleClick();
    EXPECT_EQ(ui.modalTitles.size(), 1) << "no job loaded";
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
}

TEST_F(GlyphWindowMATest, AnEditedListShowsRunningProcessAndBuildsBeforeTheEditorOpens)
{
    QStringList statuses;
    QObject::connect(window->TextArea1, &QPlainTextEdit::textChanged, window,
                     [this, &statuses] { statuses << window->TextArea1->toPlainText(); });
    window->Listbox1->setCell(0, 2, "5");
    ASSERT_EQ(window->dirty, 1);
    ui.onModal([&statuses](QDialog* dialog) {
        ASSERT_FALSE(statuses.isEmpty());
        EXPECT_EQ(statuses.first(), "Running Process") << "before the editor";
        dialog->reject();
    });
    window->mrow = 0;
    window->mcol = 0;
    window->Listbox1_DoubleClick();
    EXPECT_EQ(ui.modalTitles, QStringList{"Glyph adjustments"});
}

TEST_F(GlyphWindowMATest, PicturesThatCannotBeMadeOpenNoEditor)
{
    // Due pictures, and no build has made a work folder to render them in:
    // the build comes first, and when it makes none nothing is rendered.
    window->needglyphs = true;
    window->mrow = 3;
    window->mcol = 0;
    ASSERT_TRUE(window->tmpfolder.isNull());
    window->Listbox1_DoubleClick();
    // One box: Process says why it made nothing.
    EXPECT_EQ(ui.texts, QStringList{"No tfm name supplied---bailing out."});
    EXPECT_TRUE(ui.modalTitles.isEmpty());
    EXPECT_TRUE(window->needglyphs) << "the next double-click tries again";
    EXPECT_FALSE(QFileInfo::exists(master + "/imgs/gl4.png"));
}

} // namespace
