#pragma once
// The list of open windows, in the order they were opened.
#include <QList>

class QWidget;

namespace Platform {

// Registers a top-level window; it leaves the list when it is destroyed.
void registerWindow(QWidget* window);
// The registered windows that are open (visible), oldest first.
QList<QWidget*> openWindows();

} // namespace Platform
