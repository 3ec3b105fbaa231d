#pragma once
// Stops a job during the very command a ProcessFreezer holds: "Stop" is
// pressed once that command is frozen and the busy window names it, and the
// command then goes on, so that one which runs to its end can end.
#include "tests/kit/busystop.h"
#include "tests/kit/processfreezer.h"

class StopWhileFrozen {
public:
    // shown: a word the busy window's text holds while the frozen command runs.
    StopWhileFrozen(ProcessFreezer& freezer, QString shown)
        : m_presser([&freezer, shown = std::move(shown)] {
              auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget());
              return freezer.frozen() && busy && busy->text().contains(shown);
          })
    {
        QObject::connect(&m_release, &QTimer::timeout, [this, &freezer] {
            if (!m_presser.pressedDuring().isEmpty())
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
