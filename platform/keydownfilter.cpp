/*
 * Turns each key press on the watched widget into a string for the handler, whose answer decides
 * whether the event stops here.
 */
#include "platform/keydownfilter.h"

#include <QKeyEvent>
#include <QWidget>

KeyDownFilter::KeyDownFilter(QWidget* target, Handler keyDown)
    : QObject(target), m_keyDown(std::move(keyDown))
{
    target->installEventFilter(this);
}

void KeyDownFilter::install(QWidget* target, Handler keyDown)
{
    new KeyDownFilter(target, std::move(keyDown));
}

bool KeyDownFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    QString text = key->text();
    // Return and Enter usually carry the same text and the arrows none, so the key code decides.
    // Other keys without text, such as F1, reach the handler as an empty string.
    if (key->key() == Qt::Key_Return)
        text = kReturn;
    else if (key->key() == Qt::Key_Enter)
        text = kEnter;
    else if (key->key() == Qt::Key_Left)
        text = kLeftArrow;
    else if (key->key() == Qt::Key_Right)
        text = kRightArrow;
    // A consumed key goes no further: not into the field, nor to a dialog's
    // default button.
    return m_keyDown(text);
}
