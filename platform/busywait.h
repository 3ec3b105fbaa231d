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
    // The wait begins; what names what runs. With stop, the user may end the
    // wait early: the state calls stop when asked to.
    virtual void begin(const QString& what, const std::function<void()>& stop) = 0;
    // What runs has changed (the next step of a chain).
    virtual void update(const QString& what) = 0;
    // The wait has ended.
    virtual void end() = 0;
};

// Installs the busy state shown during waits (not owned); nullptr shows none.
void setBusyState(BusyState* state);

// Whether the user may end a wait early ("Stop" in the busy state).
enum class StopOffer { None, Offered };
// How a wait ended.
enum class WaitEnd { Finished, Stopped };

// Returns once finished() is true, checking it at short intervals; the event
// loop runs in between (without an application object it sleeps instead).
// With a process, finished() is also checked the moment it ends, so that a
// run is not held back until the next check. With StopOffer::Offered the
// busy state offers to stop the wait; a stop ends it at once (the caller ends
// what it waited for).
WaitEnd waitUntil(const QString& what, const std::function<bool()>& finished,
                  QProcess* process = nullptr, StopOffer stopOffer = StopOffer::None);
// The same, where what runs changes during the wait: the busy state follows
// what() at each check.
WaitEnd waitUntil(const std::function<QString()>& what, const std::function<bool()>& finished,
                  QProcess* process = nullptr, StopOffer stopOffer = StopOffer::None);

} // namespace Platform
