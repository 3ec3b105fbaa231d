// The application object: the Window menu rebuilt from the open windows, and
// the one quit path (windows closed, job log ended, preferences saved).
#include "app/app.h"
#include "app/menubar1.h"
#include "app/startup.h"
#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "mainwindow/aboutwindow.h"
#include "mainwindow/textwindow.h"
#include "mainwindow/window1.h"
#include "platform/windowlist.h"
#include "tests/app/appreset.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

namespace {

// Runs each test on an application made afresh, since the application object, the main window and
// the menu bar are shared by the whole process and would carry state from one test into the next.
// The menu tests open or close windows, pop the menu up so that it is rebuilt, and compare its
// texts and the count the application keeps. The quit tests open windows or a job log, call
// quit(0) and look at what was closed and what reached the disk.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetApplication();
        // A window left open by an earlier test would turn up as an extra menu item.
        ASSERT_TRUE(Platform::openWindows().isEmpty());
        _NewAppInstance();
        _ApplicationAddMenuHandlers();
    }
    void TearDown() override { resetApplication(); }

    // The main window, made as start-up makes it; its one-time set-up is not
    // under test here.
    static class Window1* mainWindow()
    {
        class Window1* window = Window1();
        window->activated = true;
        return window;
    }

    // Opens the Window menu as the user does, which rebuilds it.
    static QStringList windowMenuTexts()
    {
        QMenu* menu = MenuBar1()->WindowMenu;
        // popup() returns at once, unlike exec(), and announces the menu before showing it; the
        // items can be read after it is hidden again.
        menu->popup(QPoint(0, 0));
        menu->hide();
        QStringList texts;
        for (QAction* action : menu->actions()) {
            // Hidden items are skipped, because the first item stays in the menu even when no
            // window is open. A visible but disabled one is marked, so that it fails a plain
            // comparison.
            if (action->isVisible())
                texts << action->text() + (action->isEnabled() ? "" : " (disabled)");
        }
        return texts;
    }

    // The index counts the items of the last rebuild, so windowMenuTexts() has to run first
    // whenever windows were opened or closed.
    static void choose(int index)
    {
        MenuBar1()->aWindow(index)->trigger();
        QApplication::processEvents();
    }

    TexSandbox sandbox{false};
    ScriptedUi ui;
};

// A tool window that records, when it closes, whether the main window was still open.
class ToolWindow : public QWidget {
public:
    explicit ToolWindow(bool* mainOpenAtClose) : m_mainOpenAtClose(mainOpenAtClose)
    {
        setWindowTitle("Fonts & maps");
        // Registering puts the window in the list of open windows, from which quit has to close
        // it.
        Platform::registerWindow(this);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        *m_mainOpenAtClose = Window1()->isVisible();
        event->accept();
    }

private:
    // Not owned: the flag has to outlive the window.
    bool* m_mainOpenAtClose;
};

} // namespace

TEST_F(AppTest, WindowMenuWithOnlyTheMainWindowHoldsMainWindow)
{
    mainWindow();
    EXPECT_EQ(windowMenuTexts(), QStringList{"Main Window"});
    EXPECT_EQ(App()->CountWindowMenuItems, 1);
}

TEST_F(AppTest, WindowMenuListsEveryOpenWindowAndBringsTheChosenOneToTheFront)
{
    mainWindow();
    AboutWindow();
    class TextWindow* text = TextWindow();
    text->showNonModal();
    text->setWindowTitle("Fonts & maps");

    // A single & in an action's text marks a shortcut letter, so the title "Fonts & maps" has to
    // appear with the sign doubled.
    EXPECT_EQ(windowMenuTexts(), QStringList({"Main Window", "About Kernwick", "Fonts && maps"}));
    EXPECT_EQ(App()->CountWindowMenuItems, 3);

    // The main window comes to the front first, so that choosing the text window is a real change.
    choose(0);
    EXPECT_TRUE(QTest::qWaitForWindowActive(Window1()));
    choose(2);
    EXPECT_TRUE(QTest::qWaitForWindowActive(text));
    // A minimised window comes back.
    text->showMinimized();
    choose(2);
    EXPECT_FALSE(text->isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(text));
}

TEST_F(AppTest, WindowMenuKeepsNoItemOfAClosedWindow)
{
    mainWindow();
    AboutWindow();
    TextWindow()->showNonModal();
    ASSERT_EQ(windowMenuTexts().size(), 3);

    AboutWindow()->close();
    EXPECT_EQ(windowMenuTexts(), QStringList({"Main Window", "Text Window"}));
    // This counts hidden items too, which windowMenuTexts() would pass over, so a leftover item
    // cannot go unseen.
    EXPECT_EQ(MenuBar1()->WindowMenu->actions().size(), 2);
    EXPECT_EQ(App()->CountWindowMenuItems, 2);

    // The item that now has index 1 is the text window's.
    choose(1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(TextWindow()));
}

TEST_F(AppTest, WindowMenuWithNoWindowOpenHidesAndDisablesItsItem)
{
    AboutWindow();
    ASSERT_EQ(windowMenuTexts(), QStringList{"About Kernwick"});
    AboutWindow()->close();

    EXPECT_EQ(windowMenuTexts(), QStringList{});
    QAction* first = MenuBar1()->aWindow(0);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(first->isEnabled());
    // The item is kept, hidden and disabled, so the menu still has one item while the count of
    // windows is 0.
    EXPECT_EQ(MenuBar1()->aWindowCount(), 1);
    EXPECT_EQ(App()->CountWindowMenuItems, 0);

    // The next rebuild with a window open shows the item again.
    mainWindow();
    EXPECT_EQ(windowMenuTexts(), QStringList{"Main Window"});
}

TEST_F(AppTest, QuitBeforeTheEventLoopClosesEveryWindowMainLastAndSaves)
{
    mainWindow();
    AboutWindow();
    // Starts as false, so it turns true just when the tool window was closed while the main window
    // was still visible.
    bool mainOpenAtClose = false;
    auto* tool = new ToolWindow(&mainOpenAtClose);
    tool->show();
    // The file must be absent beforehand, or finding it later would not show that quit wrote it.
    ASSERT_FALSE(QFile::exists(BPrefs::PrefsFile()));

    App()->quit(0);

    EXPECT_TRUE(App()->quitRequested());
    EXPECT_EQ(App()->exitCode(), 0);
    EXPECT_TRUE(Platform::openWindows().isEmpty());
    EXPECT_TRUE(mainOpenAtClose) << "the main window closed before a tool window";
    EXPECT_TRUE(Window1()->closingForQuit);
    EXPECT_TRUE(QFile::exists(BPrefs::PrefsFile()));
    delete tool;
}

TEST_F(AppTest, QuitEndsAnOpenJobLogThenSavesThePreferences)
{
    for (const bool withLog : {true, false}) {
        SCOPED_TRACE(withLog ? "with a job log" : "without a job log");
        // SetUp does not run between the two rounds, so the second one is given its own fresh
        // application here.
        resetApplication();
        // Both rounds save the same value; without this the second could pass on the file written
        // by the first.
        QFile::remove(BPrefs::PrefsFile());
        _NewAppInstance();
        const QString folder = sandbox.documents() + (withLog ? "/job" : "/nojob");
        QDir().mkpath(folder);
        if (withLog) {
            Module1::makelogfile(folder);
            Module1::logs = "Installing the family";
            Module1::addtolog();
        }
        BPrefs::setValue("PathToTFM", "/fonts/tfm");

        App()->quit(0);

        EXPECT_EQ(Module1::logtos, nullptr);
        QFile log(folder + "/logfile.txt");
        EXPECT_EQ(log.exists(), withLog);
        if (withLog) {
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            // The whole content is compared: addtolog() ends the line, and quit adds nothing more.
            EXPECT_EQ(log.readAll(), "Installing the family\n");
        }
        // The setting changed without a save reaches the file.
        BPrefs::resetForTesting();
        // The values in memory have just been forgotten, so this one has to come from the file.
        EXPECT_EQ(BPrefs::textValue("PathToTFM"), "/fonts/tfm");
    }
}
