#pragma once
// Escape neither closes the tracer's windows nor cancels its dialog.
#include <QKeyEvent>

namespace Tracer {

// Takes an Escape press; false for every other key.
inline bool swallowEscape(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    event->accept();
    return true;
}

} // namespace Tracer
