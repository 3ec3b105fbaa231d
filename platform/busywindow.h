#pragma once
// The busy state of the desktop: while the program waits for commands, a small
// application-modal window names them and shows that work goes on, and the
// other windows take no input (they still repaint).
#include "platform/busywait.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace Platform {

class BusyWindow : public QWidget, public BusyState {
public:
    BusyWindow();

    void begin(const QString& what) override;
    void end() override;

    // The text naming what runs.
    QString text() const;

protected:
    // The user cannot close it: it goes when the wait ends.
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_text;
    int m_depth = 0;
};

} // namespace Platform
