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

// The top-left corner of a rectangle of the given size at topLeft, moved as
// little as needed to lie within available (to its top-left corner when the
// rectangle is the larger).
QPoint movedInside(const QRect& available, const QPoint& topLeft, const QSize& size)
{
    return {std::clamp(topLeft.x(), available.left(),
                       std::max(available.left(), available.right() - size.width() + 1)),
            std::clamp(topLeft.y(), available.top(),
                       std::max(available.top(), available.bottom() - size.height() + 1))};
}

} // namespace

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
    window->move(movedInside(available, outer.topLeft(), outer.size()));
}

QPoint placeBeside(const QRect& available, const QRect& keepClear, const QSize& size)
{
    const QPoint centred = keepClear.center() - QRect(QPoint(), size).center();
    const QPoint candidates[] = {
        {centred.x(), keepClear.bottom() + 1},          // below
        {centred.x(), keepClear.top() - size.height()}, // above
        {keepClear.right() + 1, centred.y()},           // right
        {keepClear.left() - size.width(), centred.y()}, // left
    };
    QPoint best;
    qint64 leastCover = -1;
    for (const QPoint& candidate : candidates) {
        const QPoint inside = movedInside(available, candidate, size);
        const QRect covered = QRect(inside, size).intersected(keepClear);
        const qint64 cover = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        if (leastCover < 0 || cover < leastCover) {
            best = inside;
            leastCover = cover;
        }
    }
    return best;
}

void moveBeside(QWidget* window, const QWidget* other)
{
    const QScreen* screen = other->screen();
    if (!screen)
        return;
    const QSize outer = window->size().grownBy(frameMargins(window));
    window->move(placeBeside(screen->availableGeometry(), other->frameGeometry(), outer));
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
