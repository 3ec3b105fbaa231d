#pragma once
// Starts the program for a test in the TeX sandbox, as a user would.
#include "core/app.h"
#include "core/startup.h"
#include "mainwindow/window1.h"
#include "tests/kit/scriptedui.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>

// Runs the start-up and lets the main window set itself up; a first run ends
// with the preferences dialog, which is cancelled. The texts shown meanwhile
// are forgotten.
inline void startProgram(ScriptedUi& ui)
{
    ui.onModal([](QDialog* dialog) { dialog->reject(); });
    _Startup();
    ASSERT_FALSE(App()->quitRequested()) << ui.texts.join("\n").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([] { return Window1()->activated; }));
    ui.texts.clear();
}
