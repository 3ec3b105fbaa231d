#pragma once
// What every window does when it is made: its frame, title and size, and the
// call of its activation handler; and where a window goes beside another.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace Platform {

// The frame, title and size of a window. No window has a zoom box.
struct WindowSetup {
    QString title = {};    // empty: whoever opens the window titles it
    QSize size = {};       // the designed size
    bool resizable = true; // down to 64 x 64; otherwise fixed at size
    bool dialog = false;   // a dialog's frame instead of a document window's
    bool closeBox = true;
    bool minimiseBox = true;
};

// Gives window its frame, title and size; call before its controls are placed.
// Each time the window is shown it is fitted on its screen (fitOnScreen).
void setUpWindow(QWidget* window, const WindowSetup& setup);

// Fits window, frame and all, into the available geometry of the screen it
// opens on: no larger than that, its place kept only while that place lies on
// a screen, a window not placed yet centred on its screen.
void fitOnScreen(QWidget* window);

// Where a window of the given outer size (frame included) goes beside the
// rectangle keepClear within available: below it, above it, right or left of
// it, each moved into available as far as needed; of these, the first that
// covers the least of keepClear. Returns the frame's top-left corner.
QPoint placeBeside(const QRect& available, const QRect& keepClear, const QSize& size);

// The window manager's frame around window: its own once it has been shown,
// else that of another shown window (they share the decoration).
QMargins frameMargins(const QWidget* window);

// Moves window, frame and all, beside other's frame on other's screen
// (placeBeside), so that it hides as little of other as the screen allows.
void moveBeside(QWidget* window, const QWidget* other);

// The events on which a window's activation handler runs.
enum class ActivateOn {
    Activation,       // each time the window becomes the active window
    ShowOrActivation, // also each time it is shown, before anything activates it
};

// Runs handler on the given events of window, before the window's own handling
// of them. The handler runs every time: first-activation set-up guards itself
// with the window's activated flag.
void onActivation(QWidget* window, ActivateOn when, std::function<void()> handler);

} // namespace Platform
