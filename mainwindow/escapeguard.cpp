/*
 * Catches plain Escape presses on a dialog before the dialog handles them. Both functions attach a
 * filter object that the window owns as its parent. The callback is asked afresh at each such
 * press; while it returns true, the filter swallows the key or lets the user decide, and otherwise
 * the dialog acts as usual.
 */
#include "mainwindow/escapeguard.h"

#include "platform/ui.h"

#include <QDialog>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

class EscapeGuard : public QObject {
public:
    // Whether a held Escape closes the window after the user agreed, or never.
    enum class Close { AfterQuestion, Never };

    EscapeGuard(QDialog* window, std::function<bool()> holdsJob, Close close)
        : QObject(window), m_holdsJob(std::move(holdsJob)), m_close(close)
    {
        // The filter sits on the window alone, so a child widget that accepts Escape itself keeps
        // the key from getting here.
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
        if (m_close == Close::Never)
            return true;
        // Consumed unless the user agrees; QDialog then closes on it.
        return !Ui::riskyQuestion(u"Close this window? Its list and fields will be lost."_s);
    }

    std::function<bool()> m_holdsJob;
    Close m_close;
};

} // namespace

void guardEscape(QDialog* window, std::function<bool()> holdsJob)
{
    new EscapeGuard(window, std::move(holdsJob), EscapeGuard::Close::AfterQuestion);
}

void holdEscapeWhileRunning(QDialog* window, std::function<bool()> running)
{
    new EscapeGuard(window, std::move(running), EscapeGuard::Close::Never);
}

} // namespace Module1
