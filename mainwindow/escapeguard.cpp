#include "mainwindow/escapeguard.h"

#include "platform/ui.h"

#include <QDialog>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

class EscapeGuard : public QObject {
public:
    EscapeGuard(QDialog* window, std::function<bool()> holdsJob)
        : QObject(window), m_holdsJob(std::move(holdsJob))
    {
        window->installEventFilter(this);
    }

private:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !m_holdsJob())
            return QObject::eventFilter(watched, event);
        // Consumed unless the user agrees; QDialog then closes on it.
        return !Ui::riskyQuestion(u"Close this window? Its list and fields will be lost."_s);
    }

    std::function<bool()> m_holdsJob;
};

} // namespace

void guardEscape(QDialog* window, std::function<bool()> holdsJob)
{
    new EscapeGuard(window, std::move(holdsJob));
}

} // namespace Module1
