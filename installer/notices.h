#pragma once

#include <QString>

namespace Module1 {

// What the installation run tells its user: message boxes in the window,
// plain lines on the terminal in batch mode, a record in the tests.
class Notices {
public:
    virtual ~Notices() = default;
    // A message the run waits on until it is dismissed.
    virtual void show(const QString& text) = 0;
    // A line just written to the installer log.
    virtual void logged(const QString& line) { Q_UNUSED(line); }
    // The finished run's log, shown in the user's viewer.
    virtual void openLog(const QString& path) = 0;
};

// Thrown where the installer ends before its run is complete: the window
// then quits, batch mode exits with a failure.
struct InstallerEnded {};

} // namespace Module1
