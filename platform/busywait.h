#pragma once
// Waiting for something outside the program (a terminal window, an
// authentication, a long command) without freezing it: the event loop runs on
// meanwhile, so the windows keep painting, while the busy state in use names
// what runs and holds the user's input back.
#include <QString>

#include <functional>

class QProcess;

namespace Platform {

// What the user sees while the program waits.
class BusyState {
public:
    virtual ~BusyState() = default;
    // The wait begins; what names what runs.
    virtual void begin(const QString& what) = 0;
    // The wait has ended.
    virtual void end() = 0;
};

// Installs the busy state shown during waits (not owned); nullptr shows none.
void setBusyState(BusyState* state);

// Returns once finished() is true, checking it at short intervals; the event
// loop runs in between (without an application object it sleeps instead).
// With a process, finished() is also checked the moment it ends, so that a
// run is not held back until the next check.
void waitUntil(const QString& what, const std::function<bool()>& finished,
               QProcess* process = nullptr);

} // namespace Platform
