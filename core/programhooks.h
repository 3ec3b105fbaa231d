#pragma once
// What the services ask of the program around them without knowing its
// windows: the windows' layer and the application object set these at
// start-up. Until then each does the plainest sound thing (see shell.cpp).
#include <QString>
#include <functional>

namespace Module1 {

struct ProgramHooks {
    // Shows the report of a failed command and returns when the user has read it.
    std::function<void(const QString& report)> showFailureReport;
    // The program is blocked (true) or free again (false), around a privileged hand-over.
    std::function<void(bool busy)> setBusy;
    // Raises and activates the main window.
    std::function<void()> bringToFront;
    // The program's one quit path, with the exit code.
    std::function<void(int exitCode)> quit;
    // Whether the program has begun to quit.
    std::function<bool()> quitRequested;
};

inline ProgramHooks programHooks;

} // namespace Module1
