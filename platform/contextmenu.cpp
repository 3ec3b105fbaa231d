#include "platform/contextmenu.h"

#include <QEvent>
#include <QMenu>

namespace Platform {

namespace {

// Swallows button releases until the menu has seen a press of its own.
class OpeningReleaseFilter : public QObject {
public:
    explicit OpeningReleaseFilter(QMenu* menu) : QObject(menu) { menu->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_pressed = true;
            return false;
        case QEvent::MouseButtonRelease:
            return !m_pressed;
        case QEvent::Hide:
            m_pressed = false; // a menu shown again starts afresh
            return false;
        default:
            return false;
        }
    }

private:
    bool m_pressed = false;
};

} // namespace

void ignoreOpeningRelease(QMenu* menu)
{
    new OpeningReleaseFilter(menu);
}

} // namespace Platform
