/*
 * Fills the slots of programHooks with lambdas that work on the windows, so that callers need only
 * the hooks.
 */
#include "mainwindow/windowhooks.h"

#include "core/programhooks.h"
#include "mainwindow/textwindow.h"
#include "mainwindow/window1.h"
#include "platform/desktop.h"
#include "platform/ui.h"

#include <QGuiApplication>
#include <QPlainTextEdit>

namespace Module1 {

void installWindowHooks()
{
    programHooks.showFailureReport = [](const QString& report) {
        // The word class is needed: the function TextWindow hides the type of the same name.
        class TextWindow* window = TextWindow();
        window->setConfirmMode();
        window->TextArea1->setPlainText(report);
        Ui::runModal(window);
    };
    // Qt stacks override cursors, so every true needs its own false.
    programHooks.setBusy = [](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
    programHooks.bringToFront = [] {
        if (mainWindowExists())
            Desktop::instance().bringToFront(Window1());
    };
}

} // namespace Module1
