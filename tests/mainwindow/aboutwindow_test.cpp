// The about box: one at a time, shown by the "About" command, closed only by
// "OK" or its close box, its controls fixed in place.
#include "mainwindow/aboutwindow.h"

#include "app/app.h"
#include "app/startup.h"
#include "tests/app/appreset.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Each test starts from a reset application with a new instance and its menu handlers, since the
// box is reached through the "FileAbout" command. The type is written "class AboutWindow"
// throughout because a function of the same name hides it.
class AboutWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetApplication();
        _NewAppInstance();
        _ApplicationAddMenuHandlers();
    }
    void TearDown() override { resetApplication(); }

    static QList<class AboutWindow*> openBoxes()
    {
        QList<class AboutWindow*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // A closed box stays among the top-level widgets until its deferred deletion runs, so
            // only visible ones count as open.
            if (auto* box = dynamic_cast<class AboutWindow*>(widget); box && box->isVisible())
                boxes << box;
        }
        return boxes;
    }

    // The box as the "About" command shows it, active.
    static class AboutWindow* chooseAbout()
    {
        EXPECT_TRUE(App()->dispatch("FileAbout"));
        // This calls the accessor function, not a constructor: it hands back the box that the
        // command has just shown.
        class AboutWindow* box = AboutWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(box));
        return box;
    }

    static void deleteClosed()
    {
        // No event loop runs between the steps of a test, so deletions put off until later are
        // carried out here by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TexSandbox sandbox{false};
    ScriptedUi ui;
};

} // namespace

TEST_F(AboutWindowTest, ChoosingAboutTwiceLeavesOneBoxInFront)
{
    class AboutWindow* first = chooseAbout();
    class AboutWindow* second = chooseAbout();
    EXPECT_EQ(first, second);
    EXPECT_EQ(openBoxes().size(), 1);
    EXPECT_EQ(QApplication::activeWindow(), first);
    EXPECT_FALSE(first->isModal());
}

TEST_F(AboutWindowTest, ControlsStayInPlaceWhenTheBoxIsResized)
{
    class AboutWindow* box = chooseAbout();
    EXPECT_EQ(box->windowTitle(), "About Kernwick");
    EXPECT_EQ(box->size(), QSize(600, 400));
    EXPECT_EQ(box->Label1->text().section('\n', 0, 0), "Kernwick");
    EXPECT_EQ(box->Label1->font().pointSize(), 18);
    EXPECT_TRUE(box->Label2->text().contains("WITHOUT ANY WARRANTY"));
    EXPECT_EQ(box->PushButton1->text(), "OK");

    const struct {
        QWidget* control;
        QRect geometry;
    } controls[] = {
        {box->Label1, {79, 40, 442, 93}},
        {box->Label2, {76, 162, 448, 175}},
        {box->PushButton1, {260, 366, 80, 20}},
    };
    // At 300 by 200 the OK button, at y 366, lies outside the window; its geometry must still be
    // the designed one.
    for (const QSize size : {QSize(600, 400), QSize(300, 200), QSize(1000, 800)}) {
        box->resize(size);
        QApplication::processEvents();
        for (const auto& c : controls)
            EXPECT_EQ(c.control->geometry(), c.geometry) << c.control->metaObject()->className();
    }
}

TEST_F(AboutWindowTest, ReturnAndEscapeDoNotPressOk)
{
    class AboutWindow* box = chooseAbout();
    box->PushButton1->setFocus();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // The key goes to the focused button and to the window itself, as either could act on it.
        QTest::keyClick(box->PushButton1, key);
        QTest::keyClick(box, key);
    }
    QApplication::processEvents();
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->PushButton1->isDefault());
    EXPECT_FALSE(box->PushButton1->autoDefault());
}

TEST_F(AboutWindowTest, OkAndTheCloseBoxEachCloseTheBoxAndTheNextAboutMakesANewOne)
{
    for (const bool viaOk : {true, false}) {
        SCOPED_TRACE(viaOk ? "OK" : "close box");
        QPointer<class AboutWindow> box = chooseAbout();
        if (viaOk)
            QTest::mouseClick(box->PushButton1, Qt::LeftButton);
        else
            box->close();
        EXPECT_TRUE(openBoxes().isEmpty());
        // Closed and not yet deleted: "About" still makes a fresh box.
        class AboutWindow* next = chooseAbout();
        // The old box still exists here, so its address cannot have been reused and a different
        // pointer proves a new box.
        EXPECT_NE(next, box.data());
        EXPECT_EQ(openBoxes(), QList<class AboutWindow*>{next});
        deleteClosed();
        EXPECT_TRUE(box.isNull());
        // The second box goes too, so that the next round starts with none.
        next->close();
        deleteClosed();
    }
}
