// The glyph adjustment editor as the MathTime window opens it: the glyph list's
// double-click, the guides under real mouse and key events, the commits of
// "Next" and "Prev" with their wrap, "Cancel", "Done" and its one build, and
// glyphs whose pictures are missing.
#include "mathfonts/glyphdrawingwidget.h"
#include "mathfonts/mathtime/glyphwindow.h"
#include "mathfonts/mathtime/mathtimewin.h"

#include "platform/busywindow.h"
#include "platform/listbox.h"
#include "tests/core/sandboxtrees.h"
#include "tests/fontnames/mapsandbox.h"
#include "tests/kit/mathtimestandin.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using MathFonts::Guide;

// Blue differs from the black guides, the red picked guide and the white ground, so one pixel
// tells what was drawn on top.
const QColor kInk(0, 0, 255);

// A picture of the glyph in one colour.
QByteArray glyphPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kInk);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // PNG keeps colours exactly, which the pixel comparisons rely on.
    image.save(&buffer, "PNG");
    return png;
}

// Opens a MathTime window on a master folder with a few glyph pictures, all inside a sandbox.
// Tests drive the editor from a callback, because the call that opens it does not return until it
// is closed.
class GlyphWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString texmf = MathTimeStandIn::sandboxTexmfHome();
        ASSERT_TRUE(texmf.startsWith(sandbox.root()));
        ASSERT_TRUE(MathTimeStandIn::install(texmf));
        ASSERT_TRUE(MathTimeStandIn::installSupportTree(texmf));
        master = sandbox.root() + "/jobs/master";
        // Pictures of rows 0, 1 and 105; row 3's file holds no picture.
        for (int row : {0, 1, 105})
            ASSERT_TRUE(writeFile(master + "/imgs/gl" + QString::number(row + 1) + ".png",
                                  glyphPicture({130, 140})));
        ASSERT_TRUE(writeFile(master + "/imgs/gl4.png", "not a picture"));
        window = MathtimeWin();
        ASSERT_TRUE(window);
        // Dropping the folder is what makes the window ready. As imgs/gl1.png is there, no
        // pictures are due, and the editor can open without a build.
        window->Listbox2_DropObject({master});
        ASSERT_TRUE(window->ready);
        ASSERT_FALSE(window->needglyphs);
        // The glyph of the worked layout in row 0.
        window->leftside[0] = 52;
        // With the left side above, these fix the layout at 5 units a pixel: 611 + 47 = 658 gives
        // 132 pixels between the outer guides, centred in 314 at x 91 and 223. The picture starts
        // 52 / 5, so 10 pixels, further in, at 101.
        window->subpos[0] = 611;
        window->ic[0] = 47;
        // A dirty list would be built before a double-click opens the editor, and several tests
        // check that no build took place.
        window->dirty = 0;
    }
    void TearDown() override
    {
        if (window)
            window->close();
        // Deferred deletions wait for an event loop, and none runs between tests. Forcing them
        // here lets widgets go while the sandbox still stands.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the editor on row through the MathTime window; act runs while it
    // is shown and must close it.
    void edit(int row, std::function<void(class glyphwindow*)> act)
    {
        // Registered before the editor opens, since glyphwin blocks until it closes. The cast
        // holds because the editor is the next dialog to appear.
        ui.onModal([act](QDialog* dialog) { act(static_cast<class glyphwindow*>(dialog)); });
        window->mrow = row;
        window->glyphwin();
    }

    // The four adjustments of a row, in column order: left, right, subscript, accent. Column 0
    // holds the glyph's name and is left out.
    QStringList cells(int row) const
    {
        QStringList texts;
        for (int column = 1; column <= 4; ++column)
            texts << window->Listbox1->cell(row, column);
        return texts;
    }

    // Sends press, move and release to the canvas itself, in its own coordinates, so the guides go
    // through the same events as under a user's mouse.
    static void drag(GlyphDrawing* canvas, QPoint from, QPoint to)
    {
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    }

    // Declared first, so it is set up before the other members and taken down after them.
    MapSandbox sandbox; // a build traces x-heights through its pdftex.map
    SandboxTrees trees;
    ScriptedUi ui;
    // The word "class" is needed because a function of the same name, called in SetUp, hides the
    // type. QPointer turns null if the window is deleted before TearDown.
    QPointer<class MathtimeWin> window;
    QString master;
};

// Zeros mark a row that was committed without a move, blanks a row never committed; the tests tell
// visited rows from untouched ones by this.
const QStringList kZeros{"0", "0", "0", "0"};
const QStringList kBlank{"", "", "", ""};

// Follows one adjustment from the mouse to the list and back into the layout: drag, commit by
// "Next", return by "Prev", then a second drag that "Cancel" must throw away.
TEST_F(GlyphWindowTest, DraggingTheLeftGuideThenNextAndPrevCommitsLeft15AndCancelKeepsIt)
{
    edit(0, [this](class glyphwindow* editor) {
        EXPECT_EQ(editor->windowTitle(), "Glyph adjustments");
        EXPECT_EQ(editor->Label3->text(), "A-Italic");
        GlyphDrawing* canvas = editor->Canvas1;
        EXPECT_EQ(canvas->guides().leftGuide().x1(), 91);
        EXPECT_EQ(canvas->guides().pictureAt(), QPoint(101, 85));
        // The mtpro2 glyph, centred by the first canvas's size, not its own.
        ASSERT_FALSE(editor->pic2.isNull());
        const QSize reference = editor->pic2.size();
        EXPECT_EQ(editor->Canvas2->findChild<QLabel*>()->geometry(),
                  QRect(QPoint((314 - reference.width()) / 2, (303 - reference.height()) / 2),
                        reference));

        // Three pixels to the left at 5 units each; moving this guide outwards counts as positive,
        // so 15 is committed.
        drag(canvas, {91, 150}, {88, 150});
        EXPECT_EQ(canvas->guides().moves().left, -3);
        // Taken before the commit, so the picked guide already stands at 88 while the others keep
        // their first positions. The picture covers x 101 to 230 and y 85 to 224.
        const QImage drawn = canvas->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(88, 150), QColor(Qt::red)) << "the picked guide";
        EXPECT_EQ(drawn.pixelColor(223, 150), QColor(Qt::black)) << "the right guide";
        EXPECT_EQ(drawn.pixelColor(150, 150), kInk) << "the picture";
        EXPECT_EQ(drawn.pixelColor(150, 100), QColor(Qt::white)) << "the band over its top";
        // These flank x 213, which is 91 plus 611 / 5, so 122. At y 238 they lie below the
        // picture, so its ink cannot be mistaken for the marker.
        for (int x : {212, 214})
            EXPECT_EQ(drawn.pixelColor(x, 238), QColor(Qt::black)) << "the subscript guide";
        EXPECT_EQ(drawn.pixelColor(215, 200), kInk);

        QTest::mouseClick(editor->PushButton3, Qt::LeftButton);
        EXPECT_EQ(editor->Label3->text(), "B-Italic");
        EXPECT_EQ(cells(0), QStringList({"15", "0", "0", "0"}));
        QTest::mouseClick(editor->PushButton4, Qt::LeftButton);
        EXPECT_EQ(editor->Label3->text(), "A-Italic");
        EXPECT_EQ(cells(1), kZeros) << "Prev commits the row it leaves";
        // The committed 15 widens the layout: 658 + 15 = 673 gives 135 pixels, centred at 89 and
        // ending at 224. The left side is now 67, or 13 pixels, so the picture starts at 102.
        EXPECT_EQ(canvas->guides().leftGuide().x1(), 89);
        EXPECT_EQ(canvas->guides().pictureAt().x(), 102);
        EXPECT_EQ(canvas->guides().rightGuide().x1(), 224);

        drag(canvas, {224, 100}, {230, 100}); // not committed
        QTest::mouseClick(editor->PushButton2, Qt::LeftButton);
    });
    // A single dialog: "Next" and "Prev" change the glyph inside the open editor.
    EXPECT_EQ(ui.modalTitles, QStringList{"Glyph adjustments"});
    EXPECT_EQ(cells(0), QStringList({"15", "0", "0", "0"}));
    EXPECT_EQ(cells(2), kBlank);
    EXPECT_TRUE(window->tmpfolder.isNull()) << "no build";
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
}

// Row 105 is the last. Each step commits the row it leaves, and merely showing a row writes
// nothing into it.
TEST_F(GlyphWindowTest, NextAndPrevWrapBetweenTheLastAndTheFirstRow)
{
    edit(105, [this](class glyphwindow* editor) {
        EXPECT_EQ(editor->Label3->text(), "z-Bold");
        QTest::mouseClick(editor->PushButton3, Qt::LeftButton);
        EXPECT_EQ(editor->target, 0);
        EXPECT_EQ(editor->Label3->text(), "A-Italic");
        EXPECT_EQ(cells(105), kZeros);
        // Row 0 is on show but not yet left, so it is still blank.
        EXPECT_EQ(cells(0), kBlank);
        QTest::mouseClick(editor->PushButton4, Qt::LeftButton);
        EXPECT_EQ(editor->target, 105);
        EXPECT_EQ(editor->Label3->text(), "z-Bold");
        EXPECT_EQ(cells(0), kZeros);
        editor->close(); // the close box is "Cancel"
    });
    // Row 104 would be filled if "Prev" had stepped back from the last row instead of wrapping to
    // it.
    EXPECT_EQ(cells(104), kBlank);
    EXPECT_TRUE(window->tmpfolder.isNull());
}

// The keys are sent to the buttons, where focus usually sits. A button by itself would use an
// arrow key to move the focus, so the editor has to take the key first.
TEST_F(GlyphWindowTest, ArrowKeysMoveThePickedGuideAndAContextualClickKeepsThePick)
{
    edit(0, [this](class glyphwindow* editor) {
        GlyphDrawing* canvas = editor->Canvas1;
        QTest::keyClick(editor->PushButton3, Qt::Key_Right);
        EXPECT_EQ(canvas->guides().moves().right, 0) << "nothing picked";

        // A press and release on the same spot picks the guide without moving it; the count of 2
        // below relies on that.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, {223, 100});
        ASSERT_EQ(canvas->guides().picked(), Guide::Right);
        // Both clicks land on the left guide, so either would change the pick if it were taken for
        // a plain click.
        QTest::mouseClick(canvas, Qt::RightButton, {}, {91, 150});
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ControlModifier, {91, 150});
        EXPECT_EQ(canvas->guides().picked(), Guide::Right);

        // One pixel a key: +1 +1 -1 +1 = 2, which "Next" commits as 10.
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Right})
            QTest::keyClick(editor->PushButton4, key);
        EXPECT_EQ(canvas->guides().moves().right, 2);
        QTest::mouseClick(editor->PushButton3, Qt::LeftButton);
        EXPECT_EQ(cells(0), QStringList({"0", "10", "0", "0"}));
        QTest::mouseClick(editor->PushButton2, Qt::LeftButton);
    });
}

// Rows 2 and 3 stay in the round of "Next" and "Prev" although they have nothing to adjust.
TEST_F(GlyphWindowTest, GlyphsWithoutAReadablePictureShowNothingAndPickNothing)
{
    edit(2, [this](class glyphwindow* editor) {
        for (int row : {2, 3}) { // no file; a file that holds no picture
            SCOPED_TRACE(row);
            ASSERT_EQ(editor->target, row);
            EXPECT_EQ(editor->Label3->text(), row == 2 ? "C-Italic" : "D-Italic");
            GlyphDrawing* canvas = editor->Canvas1;
            const QImage drawn = canvas->grab().toImage();
            // Same size and format as the grab, since QImage's comparison also fails when those
            // differ.
            QImage white(drawn.size(), drawn.format());
            white.fill(Qt::white);
            EXPECT_EQ(drawn, white);
            // The layout still gives the guide a position, so this click lands where it would be
            // picked if there were a picture.
            QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->guides().leftGuide().p1());
            EXPECT_EQ(canvas->guides().picked(), Guide::None);
            // Also moves the editor on to row 3 for the next pass of the loop; leaving a glyph
            // without a picture still commits zeros.
            QTest::mouseClick(editor->PushButton3, Qt::LeftButton);
            EXPECT_EQ(cells(row), kZeros);
        }
        QTest::mouseClick(editor->PushButton2, Qt::LeftButton);
    });
}

// The glyph, the guides and picking must go on working when only the marker images are absent.
TEST_F(GlyphWindowTest, MissingMarkerPicturesLeaveTheMarkerOut)
{
    // Set before the editor opens, so that it looks for its markers in a folder that does not
    // exist.
    window->mtpimgs = sandbox.root() + "/jobs/no-img";
    edit(0, [](class glyphwindow* editor) {
        EXPECT_TRUE(editor->hat.isNull());
        GlyphDrawing* canvas = editor->Canvas1;
        QTest::mouseClick(canvas, Qt::LeftButton, {}, {157, 90});
        EXPECT_EQ(canvas->guides().picked(), Guide::Accent);
        const QImage drawn = canvas->grab().toImage();
        // Black, because the click picked the accent guide and not this one.
        EXPECT_EQ(drawn.pixelColor(91, 150), QColor(Qt::black));
        EXPECT_EQ(drawn.pixelColor(150, 150), kInk);
        QTest::mouseClick(editor->PushButton2, Qt::LeftButton);
    });
}

// The cell of the glyph list at row and column, in its viewport.
QPoint cellCentre(const ListBox* list, int row, int column)
{
    // The row comes from the item and the column from the header, both in viewport coordinates,
    // which is where the clicks are sent.
    const QRect rowRect = list->visualItemRect(list->topLevelItem(row));
    return {list->header()->sectionViewportPosition(column) + list->columnWidth(column) / 2,
            rowRect.center().y()};
}

// The count of modal titles is the measure throughout: it grows when the editor opens and must
// stay at 2 for each double-click that should not open it.
TEST_F(GlyphWindowTest, ADoubleClickOnAGlyphsNameOpensTheEditorOnItsRow)
{
    QWidget* list = window->Listbox1->viewport();
    // Opened directly on row 3 first, so that the double-click on row 4 has to change the row.
    edit(3, [](class glyphwindow* editor) {
        EXPECT_EQ(editor->Label3->text(), "D-Italic");
        editor->reject();
    });
    EXPECT_EQ(ui.modalTitles.size(), 1);

    ui.onModal([](QDialog* dialog) {
        EXPECT_EQ(static_cast<class glyphwindow*>(dialog)->Label3->text(), "E-Italic");
        dialog->reject();
    });
    QTest::mouseDClick(list, Qt::LeftButton, {}, cellCentre(window->Listbox1, 4, 0));
    EXPECT_EQ(ui.modalTitles.size(), 2);
    EXPECT_EQ(window->mrow, 4);

    // A double-click on an adjustment edits it; the editor stays closed.
    QTest::mouseDClick(list, Qt::LeftButton, {}, cellCentre(window->Listbox1, 4, 2));
    EXPECT_EQ(window->mcol, 2);
    EXPECT_EQ(ui.modalTitles.size(), 2);

    // Pictures due without a build to make them from.
    window->needglyphs = true;
    QTest::mouseDClick(list, Qt::LeftButton, {}, cellCentre(window->Listbox1, 4, 0));
    EXPECT_EQ(ui.texts, QStringList{"Error making glyph images"});
    EXPECT_EQ(ui.modalTitles.size(), 2);
    // A step that says why it failed (a link among the pictures): one box,
    // the double-click's text first and the step's report after it.
    const QString outside = sandbox.root() + "/jobs/elsewhere";
    ASSERT_TRUE(writeFile(outside, "the user's own file\n"));
    ASSERT_TRUE(QFile::remove(master + "/imgs/gl1.png"));
    // The name of a picture now leads to a file outside the master folder, which must stop the
    // step before it writes there.
    ASSERT_TRUE(QFile::link(outside, master + "/imgs/gl1.png"));
    ui.texts.clear();
    QTest::mouseDClick(list, Qt::LeftButton, {}, cellCentre(window->Listbox1, 4, 0));
    ASSERT_EQ(ui.texts.size(), 1) << ui.texts.join('|').toStdString();
    EXPECT_TRUE(ui.texts[0].startsWith("Error making glyph images\n")) << ui.texts[0].toStdString();
    EXPECT_TRUE(ui.texts[0].contains(master + "/imgs/gl1.png")) << ui.texts[0].toStdString();
    EXPECT_EQ(ui.modalTitles.size(), 2);

    // A window that is not ready ignores the double-click altogether: no editor and no further
    // message.
    window->ready = false;
    QTest::mouseDClick(list, Qt::LeftButton, {}, cellCentre(window->Listbox1, 4, 0));
    EXPECT_EQ(ui.texts.size(), 1);
    EXPECT_EQ(ui.pendingAnswers(), 0);
}

// Two builds are expected, one from the double-click on the changed list and one from "Done". Each
// makes a work folder of its own, so counting the folders counts the builds.
TEST_F(GlyphWindowTest, AnEditedListIsBuiltBeforeTheEditorAndDoneBuildsOnceMore)
{
    // Names the text family and confirms it, which fills the list of three text fonts a build
    // needs.
    window->TextField1->setText("ppl");
    ui.answerYes();
    window->PushButton4_Action();
    ASSERT_EQ(window->Listbox2->rowCount(), 3);
    ui.texts.clear();
    window->needMetrics = false; // builds with the adjustments
    window->needglyphs = false;

    // The user types an adjustment: the list is dirty.
    window->Listbox1->editItem(window->Listbox1->topLevelItem(1), 1);
    auto* field = window->Listbox1->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    QTest::keyClicks(field, "-10");
    QTest::keyClick(field, Qt::Key_Return);
    // The item view commits a Return through the event queue, so dirty changes only once events
    // have run.
    QCoreApplication::processEvents();
    ASSERT_EQ(window->dirty, 1);

    const QDir documents(sandbox.documents());
    const auto workFolders = [&documents] {
        return documents.entryList({"tmp*"}, QDir::Dirs).size();
    };
    ui.onModal([this, &workFolders](QDialog* dialog) {
        EXPECT_EQ(workFolders(), 1) << "built before the editor opened";
        EXPECT_EQ(window->dirty, 0);
        auto* editor = static_cast<class glyphwindow*>(dialog);
        EXPECT_EQ(editor->target, 0);
        const QPoint accent(157, 90);
        // Two pixels at 5 units each: the 10 at the end of row A in the adjustments file below.
        drag(editor->Canvas1, accent, accent + QPoint(2, 0));
        // The build after Done runs under the busy window: the windows paint on.
        QString busyText;
        // The click on "Done" returns after the build, so a timer firing from the event loop
        // meanwhile is what sees the busy window. The first text found is kept.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&busyText] {
            if (auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget());
                busy && busyText.isEmpty())
                busyText = busy->text();
        });
        watch.start(0);
        QTest::mouseClick(editor->PushButton1, Qt::LeftButton);
        watch.stop();
        // Checked inside the callback: the second build is over while the double-click that opened
        // the editor is still waiting.
        EXPECT_EQ(workFolders(), 2) << "Done builds before the opener's wait ends";
        EXPECT_TRUE(busyText.startsWith("Process\n")) << busyText.toStdString();
    });
    QTest::mouseDClick(window->Listbox1->viewport(), Qt::LeftButton, {},
                       cellCentre(window->Listbox1, 0, 0));
    EXPECT_EQ(ui.modalTitles, QStringList{"Glyph adjustments"});
    EXPECT_EQ(workFolders(), 2);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running process fontinst---Finished");
    QFile adjustments(master + "/adjustments");
    ASSERT_TRUE(adjustments.open(QIODevice::ReadOnly));
    // Row A was committed by "Done", so its unmoved guides are zeros; row B was only typed into,
    // so its other cells stay empty.
    EXPECT_TRUE(adjustments.readAll().startsWith("A:0:0:0:10\nB:-10:::\n"));
}

} // namespace
