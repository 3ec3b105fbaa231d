// The main() of every test program: a private HOME for the whole run, the
// offscreen platform, a QApplication, then GoogleTest.
#include "mainwindow/windowhooks.h"
#include "platform/systembackends.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    // Safety net before anything reads the environment: no test may touch the
    // real home folder or ~/.config, even one that forgets its sandbox.
    QTemporaryDir home(QDir::tempPath() + "/kernwick-testhome-XXXXXX");
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot create a temporary home folder: %s\n",
                     qPrintable(home.errorString()));
        return 2;
    }
    const QString homePath = home.path();
    QDir().mkpath(homePath + "/.config");
    qputenv("HOME", homePath.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (homePath + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (homePath + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (homePath + "/.cache").toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    // As the program sets them up; a test installs its scripted stand-ins on top.
    Platform::installSystemBackends();
    Module1::installWindowHooks();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
