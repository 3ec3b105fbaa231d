// Every window of the program opens within the available geometry of a
// 1280 x 800 screen, frame and all, with the program started as it starts:
// the main window and every window the menus open, and the windows those open.
#include "app/startup.h"
#include "mainwindow/window1.h"
#include "tests/app/appreset.h"
#include "tests/app/everywindow.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

TEST(WindowGeometry, EveryWindowOpensWithinTheScreen)
{
    resetApplication();
    TexSandbox sandbox;
    ScriptedUi ui;
    installWindowPrerequisites();
    startProgram(ui);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // ctest gives the tests this screen (tests/CMakeLists.txt).
    ASSERT_EQ(screen->geometry().size(), QSize(1280, 800));
    const QRect available = screen->availableGeometry();

    QStringList visited;
    const auto check = [&](const QString& name, QWidget* window) {
        visited << name;
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(available.contains(frame))
            << name.toStdString() << ": " << frame.x() << "," << frame.y() << " " << frame.width()
            << "x" << frame.height();
    };
    check("main window", Window1());
    visitEveryWindow(ui, check);
    // The menus' windows were reached (a sample of each menu).
    for (const char* name : {"FileAbout", "FileFontinstMath", "ViewSearchmaps", "InfoExamineDVI"})
        EXPECT_TRUE(visited.contains(name)) << name << " in " << visited.join(", ").toStdString();
    resetApplication();
}
