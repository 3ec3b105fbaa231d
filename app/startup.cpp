#include "app/startup.h"

#include "app/app.h"
#include "app/menubar1.h"
#include "core/filetypes1.h"
#include "core/shell.h"
#include "mainwindow/window1.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Keeps the main window from seeing its activation while the start-up scan
// runs: a message or question of the scan runs a nested event loop, which
// would otherwise let the window set itself up from a half-finished scan. An
// activation held back is handed to the event loop once the hold ends.
class ActivationHold : public QObject {
public:
    explicit ActivationHold(QWidget* window) : m_window(window)
    {
        window->installEventFilter(this);
    }

    ~ActivationHold() override
    {
        if (!m_window)
            return;
        m_window->removeEventFilter(this);
        if (m_held)
            QCoreApplication::postEvent(m_window, new QEvent(QEvent::ActivationChange));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::ActivationChange) {
            m_held = true;
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_held = false;
};

} // namespace

void _Startup()
{
    _InitFileTypes();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    _MakeDefaultView();
    {
        ActivationHold hold(Window1());
        App()->Event_Open();
    }
    // Ask for the main window's activation once the event loop runs, so that
    // its first set-up also comes where no window manager activates new windows.
    QMetaObject::invokeMethod(
        Window1(), [] { Module1::kernwickToFront(); }, Qt::QueuedConnection);
}

void _InitFileTypes()
{
    FileTypes1::_Initialize();
}

void _NewAppInstance()
{
    auto* app = new class App;
    app->setParent(QCoreApplication::instance()); // lives until the process ends
    app->menuBar = MenuBar1();
    app->menuBar->updateCommandStates(); // no handler is bound yet
}

void _MakeDefaultView()
{
    Window1()->attachMenuBar(MenuBar1());
}
