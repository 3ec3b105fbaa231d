#include "platform/windowsetup.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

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

// The window manager's frame around a window: the window's own once it has
// been shown, else that of another shown window (they share the decoration).
QMargins frameMargins(const QWidget* window)
{
    const auto margins = [](const QWidget* w) {
        const QRect frame = w->frameGeometry();
        const QRect inner = w->geometry();
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                        frame.right() - inner.right(), frame.bottom() - inner.bottom());
    };
    if (const QMargins own = margins(window); !own.isNull())
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible()) {
            if (const QMargins shared = margins(other); !shared.isNull())
                return shared;
        }
    }
    return {};
}

// Fits a window that is being shown, frame and all, into the available
// geometry of its screen: a place it already has is kept while it lies
// there; a window placed nowhere yet is centred.
class ScreenFit : public QObject {
public:
    explicit ScreenFit(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            fitOnScreen(m_window);
        return false;
    }

private:
    QWidget* m_window;
};

} // namespace

void fitOnScreen(QWidget* window)
{
    const QMargins frame = frameMargins(window);
    const bool placed = window->testAttribute(Qt::WA_Moved);
    const QScreen* screen =
        placed ? QGuiApplication::screenAt(window->geometry().center()) : nullptr;
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    window->resize(window->size().boundedTo(available.size().shrunkBy(frame)));
    QRect outer = window->geometry().marginsAdded(frame);
    if (!placed)
        outer.moveCenter(available.center());
    outer.moveLeft(std::clamp(outer.left(), available.left(),
                              std::max(available.left(), available.right() - outer.width() + 1)));
    outer.moveTop(std::clamp(outer.top(), available.top(),
                             std::max(available.top(), available.bottom() - outer.height() + 1)));
    window->move(outer.topLeft());
}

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
    new ScreenFit(window);
}

void onActivation(QWidget* window, ActivateOn when, std::function<void()> handler)
{
    new ActivationFilter(window, when, std::move(handler));
}

} // namespace Platform
