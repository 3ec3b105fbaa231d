#pragma once
// Starts the program in a TeX sandbox as a user would: the start-up scan and
// the main window's set-up (a first run: the preferences dialog that ends the
// set-up is cancelled), for tests that install into the sandbox's trees.
#include "app/app.h"
#include "app/startup.h"
#include "mainwindow/window1.h"
#include "tests/kit/scriptedui.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>

inline void startProgram(ScriptedUi& ui)
{
    ui.onModal([](QDialog* dialog) { dialog->reject(); });
    _Startup();
    ASSERT_FALSE(App()->quitRequested()) << ui.texts.join("\n").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([] { return Window1()->activated; }));
    ui.texts.clear();
}
