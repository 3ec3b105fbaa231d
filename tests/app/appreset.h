#pragma once
// Takes down what a test made of the application, so that the next test
// starts from nothing: every open window is closed; the application object,
// the main window and the menu bar are destroyed; an open job log is ended and
// the preferences and the trees whose locks the chains take are forgotten.
#include "app/app.h"
#include "app/menubar1.h"
#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "mainwindow/window1.h"
#include "platform/treelock.h"
#include "platform/windowlist.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

inline void resetApplication()
{
    if (mainWindowExists())
        Window1()->closingForQuit = true;
    for (QWidget* window : Platform::openWindows())
        window->close();
    delete App();
    if (mainWindowExists())
        delete Window1();
    delete MenuBar1(); // a fresh one at the next use
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Module1::endjoblog();
    Module1::prefsflag = false;
    BPrefs::resetForTesting();
    Platform::setVariableTrees({}, {});
}
