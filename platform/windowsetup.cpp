#include "platform/windowsetup.h"

#include <QEvent>
#include <QWidget>

namespace Platform {

namespace {

// The smallest and largest size of a resizable window.
constexpr QSize kMinimumSize(64, 64);
constexpr QSize kMaximumSize(32000, 32000);

// Calls a window's activation handler on its activation, and on its showing
// when asked to.
class ActivationFilter : public QObject {
public:
    ActivationFilter(QWidget* window, ActivateOn when, std::function<void()> handler)
        : QObject(window), m_window(window), m_when(when), m_handler(std::move(handler))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool activated =
            event->type() == QEvent::ActivationChange && m_window->isActiveWindow();
        const bool shown = event->type() == QEvent::Show && m_when == ActivateOn::ShowOrActivation;
        if (activated || shown)
            m_handler();
        return false;
    }

private:
    QWidget* m_window;
    ActivateOn m_when;
    std::function<void()> m_handler;
};

} // namespace

void setUpWindow(QWidget* window, const WindowSetup& setup)
{
    // The frame shows exactly the boxes asked for: a title bar, and a close
    // box (with the window menu) and a minimise box when wanted.
    Qt::WindowFlags flags = setup.dialog ? Qt::Dialog : Qt::Window;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (setup.closeBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (setup.minimiseBox)
        flags |= Qt::WindowMinimizeButtonHint;
    window->setWindowFlags(flags);
    if (!setup.title.isEmpty())
        window->setWindowTitle(setup.title);
    if (setup.resizable) {
        window->setMinimumSize(kMinimumSize);
        window->setMaximumSize(kMaximumSize);
        window->resize(setup.size);
    } else {
        window->setFixedSize(setup.size);
    }
}

void onActivation(QWidget* window, ActivateOn when, std::function<void()> handler)
{
    new ActivationFilter(window, when, std::move(handler));
}

} // namespace Platform
