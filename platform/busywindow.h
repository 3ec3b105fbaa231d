#pragma once
// The busy state of the desktop: while the program waits for commands, a small
// application-modal window names them and shows that work goes on, and the
// other windows take no input (they still repaint). It stands beside the
// window the job was started from, so that it hides as little as it can of
// what the job is about. For a wait that may be ended early it offers "Stop".
#include "platform/busywait.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace Platform {

class BusyWindow : public QWidget, public BusyState {
public:
    BusyWindow();

    void begin(const QString& what, const std::function<void()>& stop) override;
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
    void stopClicked();

    QLabel* m_text;
    QPushButton* m_stop;
    QList<Wait> m_waits;
    // The window the user started the job from: the active window when a
    // wait begins. The last one stays while no other window is active, as
    // during an inner wait or at the next run of the same job.
    QPointer<QWidget> m_jobWindow;
};

} // namespace Platform
