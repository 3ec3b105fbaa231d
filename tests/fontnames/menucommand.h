#pragma once
// Running a menu command as the application does, and seeing which window it
// brought to the front.
#include "app/app.h"
#include "app/startup.h"
#include "tests/app/appreset.h"
#include "tests/kit/recorders.h"

#include <gtest/gtest.h>

#include <QPointer>

// A recording desktop that also keeps the last window brought to the front.
class FrontDesktop : public RecordingDesktop {
public:
    QPointer<QWidget> front;

    void bringToFront(QWidget* window) override
    {
        RecordingDesktop::bringToFront(window);
        front = window;
    }
};

// Dispatches the menu item in a fresh application with its handlers bound;
// the window that the command brought to the front (null for none).
inline QWidget* runMenuCommand(FrontDesktop& desktop, const QString& item)
{
    resetApplication();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    EXPECT_TRUE(App()->dispatch(item)) << item.toStdString();
    return desktop.front;
}
