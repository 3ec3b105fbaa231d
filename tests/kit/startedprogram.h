#pragma once
// Starts the program in a TeX sandbox as a user would: the start-up scan and
// the main window's set-up (a first run: the preferences dialog that ends the
// set-up is cancelled). The texts shown until then are cleared. And what a
// refresh of the main window says then.
#include "app/app.h"
#include "app/startup.h"
#include "mainwindow/window1.h"
#include "tests/kit/eventwait.h"
#include "tests/kit/scriptedui.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QStringList>

inline void startProgram(ScriptedUi& ui)
{
    ui.onModal([](QDialog* dialog) { dialog->reject(); });
    _Startup();
    ASSERT_FALSE(App()->quitRequested()) << ui.texts.join("\n").toStdString();
    ASSERT_TRUE(waitForEvent([] { return Window1()->activated; }));
    ui.texts.clear();
}

// What each refresh cycle says while the active maps lie in a personal tree:
// the alert for an administrator (as root, the cycle finds one), nothing for
// anybody else.
inline QStringList refreshAlerts()
{
    if (!Window1()->CheckBox1->isChecked())
        return {};
    return {QString::fromUtf8("• ALERT: Your font maps are not in the system areas, but you have "
                              "administrative access. This is not optimal. See documentation.")};
}
