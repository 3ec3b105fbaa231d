// The main() of every test program: a private HOME and temporary folder for
// the whole run, the offscreen platform, a QApplication, then GoogleTest.
#include "mainwindow/windowhooks.h"
#include "platform/systembackends.h"
#include "tests/kit/testrun.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    // Safety net before anything reads the environment (see setUpTestRun).
    QTemporaryDir run(testRunTemplate());
    if (!setUpTestRun(run))
        return 2;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    // As the program sets them up; a test installs its scripted stand-ins on top.
    Platform::installSystemBackends();
    Module1::installWindowHooks();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
