/*
 * Keeps the registered windows as guarded pointers, which turn null when a window is destroyed:
 * registering drops the null ones, listing skips them.
 */
#include "platform/windowlist.h"

#include <QPointer>
#include <QWidget>

namespace Platform {

namespace {
QList<QPointer<QWidget>>& registered()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}
} // namespace

void registerWindow(QWidget* window)
{
    QList<QPointer<QWidget>>& windows = registered();
    windows.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
    // A window registered again keeps its first place.
    if (window && !windows.contains(window))
        windows.append(window);
}

QList<QWidget*> openWindows()
{
    QList<QWidget*> open;
    for (const QPointer<QWidget>& window : registered()) {
        if (window && window->isVisible())
            open.append(window.data());
    }
    return open;
}

} // namespace Platform
