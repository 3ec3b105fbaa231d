#pragma once
// Stops a job during the very command a ProcessFreezer holds: "Stop" is
// pressed once that command is frozen and the busy window names it, and the
// command then goes on, so that one which runs to its end can end. When the
// busy window has not named it within the kit's bound, the test fails and the
// command goes on all the same, so that the job ends.
#include "tests/kit/busystop.h"
#include "tests/kit/processfreezer.h"

class StopWhileFrozen {
public:
    // shown: a word the busy window's text holds while the frozen command runs.
    StopWhileFrozen(ProcessFreezer& freezer, QString shown, WaitSite where = waitSite())
        : m_presser(
              [&freezer, shown] {
                  auto* busy =
                      dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget());
                  return freezer.frozen() && busy && busy->text().contains(shown);
              },
              "the busy window to name \"" + shown.toStdString() +
                  "\" while the command that holds it is frozen",
              where)
    {
        QObject::connect(&m_release, &QTimer::timeout, [this, &freezer] {
            if (freezer.frozen() && (!m_presser.pressedDuring().isEmpty() || m_presser.expired()))
                freezer.release();
        });
        m_release.start(kWatchMs);
    }

    QString pressedDuring() const { return m_presser.pressedDuring(); }

private:
    static constexpr int kWatchMs = 20;

    StopPresser m_presser;
    QTimer m_release;
};
