#pragma once
// Looks at the program at the first turn of the event loop in which a job's
// own work runs: for the tests that see what the busy window says during a
// job's first run, or act then. A job that writes the trees takes their lock
// before it, under the busy window as well.
#include "platform/busywindow.h"

#include <QApplication>
#include <QTimer>

#include <functional>

// Calls look() once, at the first turn of the event loop from now on that
// does not wait for the trees' lock.
inline void atTheJobsFirstTurn(std::function<void()> look)
{
    auto* turn = new QTimer(qApp);
    QObject::connect(turn, &QTimer::timeout, [turn, look = std::move(look)] {
        auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget());
        if (busy && busy->text() == "Waiting for the lock of the trees that the job writes.")
            return;
        turn->stop();
        turn->deleteLater();
        look();
    });
    turn->start(0);
}
