// The program's screenshot tool: pictures of every tab of the main window and
// of every other window, with the program started and set up in a TeX
// sandbox, for a person to look at. They go to KERNWICK_SCREENSHOTS (ctest
// names build/screenshots), else ./screenshots. The screen is the one the
// offscreen platform is given; for 1600 x 1000, run build/tests/test_app with
// --gtest_filter='Screenshots.*', KERNWICK_SCREENSHOTS=DIR and
// QT_QPA_PLATFORM=offscreen:configfile=tests/fixtures/screens/1600x1000.json.
#include "mainwindow/window1.h"
#include "platform/tabpanel.h"
#include "tests/app/appreset.h"
#include "tests/app/everywindow.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

TEST(Screenshots, EveryWindowAndTab)
{
    resetApplication();
    TexSandbox sandbox;
    ScriptedUi ui;
    installWindowPrerequisites();
    startProgram(ui); // the main window's lists filled from the sandbox

    class Window1* main = Window1();
    const QStringList tabs = {"current-setup", "map",        "updmap-diffs", "apply-diffs",
                              "font-maps",     "deprecated", "install"};
    ASSERT_EQ(main->TabPanel1->count(), tabs.size());
    const int selected = main->TabPanel1->value();
    for (int i = 0; i < tabs.size(); ++i) {
        main->TabPanel1->setValue(i);
        saveScreenshot(main, QString("main-%1-%2").arg(i).arg(tabs[i]));
    }
    main->TabPanel1->setValue(selected);

    visitEveryWindow(ui,
                     [](const QString& name, QWidget* window) { saveScreenshot(window, name); });
    ui.texts.clear(); // what the windows said on opening
    resetApplication();
}
