#pragma once
// The busy state of the desktop: while the program waits for commands, a small
// application-modal window names them and shows that work goes on, and the
// other windows take no input (they still repaint). It stands beside the
// window the job was started from, so that it hides as little as it can of
// what the job is about, and stays from one wait to the next until the event
// loop runs again, naming nothing that has ended meanwhile. For a wait that
// may be ended early it offers "Stop".
#include "platform/busywait.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QScreen;
class QWindow;

namespace Platform {

class BusyWindow : public QWidget, public BusyState {
public:
    BusyWindow();

    void begin(const QString& what, const std::function<void()>& stop) override;
    void update(const QString& what) override;
    void end() override;

    // The text naming what runs.
    QString text() const;

protected:
    // The user cannot close it: it goes when the wait ends.
    void closeEvent(QCloseEvent* event) override;

private:
    // One wait; an inner one hides the outer until it ends.
    struct Wait {
        QString what;
        std::function<void()> stop;
    };
    void showWait(const Wait& wait);
    // Gives the window the size it shows the text at in textWidth, whole on
    // the screen's space for windows: a text of more than a dozen lines, or
    // too long for the screen, scrolls.
    void fitText(const QRect& available, int textWidth);
    void stopClicked();
    void noteActive(QWindow* window);
    // The window the job was started from: the active window, or the most
    // recently active one still shown while none is (a question that has just
    // closed may not have handed the activation back yet) or while this one
    // is, as during an inner wait or the next run of the same job.
    QWidget* jobWindow() const;

    QLabel* m_text;
    QScrollArea* m_textArea;
    QPushButton* m_stop;
    QList<Wait> m_waits;
    // The most recently active windows but this one, the latest first.
    QList<QPointer<QWidget>> m_activeWindows;
};

} // namespace Platform
