#pragma once
// Presses "Stop" in the busy window as a user would once it shows: for the
// tests of a job that the user ends early.
#include "platform/busywindow.h"
#include "tests/kit/eventwait.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

class StopPresser {
public:
    // Watches from now on; presses "Stop" once, in the first busy window that
    // offers it, once ready() holds (the job has got as far as the test needs;
    // what names that for a failure). When it has not held within
    // its bound (eventWaitMs()), the test fails, and the Stop offered next is pressed all
    // the same, so that the job ends.
    explicit StopPresser(
        std::function<bool()> ready = [] { return true; },
        std::string what = "the job to get as far as the test needs", WaitSite where = waitSite())
        : m_ready(std::move(ready)), m_what(std::move(what)), m_where(where),
          m_deadline(eventWaitMs())
    {
        QObject::connect(&m_watch, &QTimer::timeout, [this] { pressWhenOffered(); });
        m_watch.start(kWatchMs);
    }

    // What the busy window said when "Stop" was pressed; "" while it was not.
    QString pressedDuring() const { return m_text; }
    // Whether the job never got as far as the test needed in time.
    bool expired() const { return m_expired; }

private:
    static constexpr int kWatchMs = 20;

    void pressWhenOffered()
    {
        auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget());
        if (!m_expired && m_deadline.hasExpired()) {
            m_expired = true;
            failEventWait(m_what + ", to press Stop then (the busy window showed: \"" +
                              (busy ? busy->text() : QString()).toStdString() + "\")",
                          m_where);
        }
        auto* stop = busy ? busy->findChild<QPushButton*>() : nullptr;
        if (!stop || !stop->isVisible() || !stop->isEnabled() || stop->text() != "Stop" ||
            !(m_expired || m_ready()))
            return;
        m_watch.stop();
        m_text = busy->text();
        QTest::mouseClick(stop, Qt::LeftButton);
    }

    std::function<bool()> m_ready;
    std::string m_what;
    WaitSite m_where;
    QDeadlineTimer m_deadline;
    bool m_expired = false;
    QTimer m_watch;
    QString m_text;
};
