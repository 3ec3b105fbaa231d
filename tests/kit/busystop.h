#pragma once
// Presses "Stop" in the busy window as a user would once it shows: for the
// tests of a job that the user ends early.
#include "platform/busywindow.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

class StopPresser {
public:
    // Watches from now on; presses "Stop" once, in the first busy window that
    // offers it, once ready() holds (the job has got as far as the test needs).
    explicit StopPresser(std::function<bool()> ready = [] { return true; })
        : m_ready(std::move(ready))
    {
        QObject::connect(&m_watch, &QTimer::timeout, [this] { pressWhenOffered(); });
        m_watch.start(kWatchMs);
    }

    // What the busy window said when "Stop" was pressed; "" while it was not.
    QString pressedDuring() const { return m_text; }

private:
    static constexpr int kWatchMs = 20;

    void pressWhenOffered()
    {
        auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget());
        auto* stop = busy ? busy->findChild<QPushButton*>() : nullptr;
        if (!stop || !stop->isVisible() || !stop->isEnabled() || stop->text() != "Stop" ||
            !m_ready())
            return;
        m_watch.stop();
        m_text = busy->text();
        QTest::mouseClick(stop, Qt::LeftButton);
    }

    std::function<bool()> m_ready;
    QTimer m_watch;
    QString m_text;
};
