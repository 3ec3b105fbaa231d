#pragma once
// A field's KeyDown handler: every key pressed in the widget reaches the
// handler first, as a one-character string (code 13 for Return, 3 for the
// keypad's Enter, 28 and 29 for the left and right arrow keys, else the key's
// text). A handler that returns true consumes
// the key; otherwise the widget handles it as usual.
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

class KeyDownFilter : public QObject {
public:
    using Handler = std::function<bool(const QString& key)>;

    // Installs itself on target, which owns it.
    static void install(QWidget* target, Handler keyDown);

    static constexpr QChar kReturn{13};
    static constexpr QChar kEnter{3};
    static constexpr QChar kLeftArrow{28};
    static constexpr QChar kRightArrow{29};

private:
    KeyDownFilter(QWidget* target, Handler keyDown);
    bool eventFilter(QObject* watched, QEvent* event) override;

    Handler m_keyDown;
};
