/*
 * Polls a condition from a local event loop, or by sleeping when there is no application object.
 * Both waits end in the one that takes a function for the text; a scope object announces the wait
 * to the installed busy state and ends it on return. Waits may nest, as the loop can run code that
 * starts another.
 */
#include "platform/busywait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>

namespace Platform {

namespace {

constexpr int kPollMs = 50;

BusyState* busyState = nullptr;

// Begins the busy state for the life of the object.
class BusyScope {
public:
    // The pointer is kept, so end reaches the state that got begin even if setBusyState installs
    // another meanwhile.
    BusyScope(const QString& what, const std::function<void()>& stop) : m_state(busyState)
    {
        if (m_state)
            m_state->begin(what, stop);
    }
    ~BusyScope()
    {
        if (m_state)
            m_state->end();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    BusyState* m_state;
};

} // namespace

void setBusyState(BusyState* state)
{
    busyState = state;
}

WaitEnd waitUntil(const QString& what, const std::function<bool()>& finished, QProcess* process,
                  StopOffer stopOffer)
{
    return waitUntil([what] { return what; }, finished, process, stopOffer);
}

WaitEnd waitUntil(const std::function<QString()>& what, const std::function<bool()>& finished,
                  QProcess* process, StopOffer stopOffer)
{
    // A condition already met returns here, before a busy state begins.
    if (finished())
        return WaitEnd::Finished;
    if (!QCoreApplication::instance()) {
        // Nobody could ask for a stop.
        while (!finished())
            QThread::msleep(kPollMs);
        return WaitEnd::Finished;
    }
    QEventLoop loop;
    bool stopped = false;
    std::function<void()> stop;
    if (stopOffer == StopOffer::Offered) {
        // It holds references to locals, so it may be called only until this wait returns.
        stop = [&] {
            stopped = true;
            loop.quit();
        };
    }
    QString shown = what();
    const BusyScope busy(shown, stop);
    const auto check = [&] {
        if (finished()) {
            loop.quit();
            return;
        }
        if (QString now = what(); now != shown && busyState) {
            shown = std::move(now);
            busyState->update(shown);
        }
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, check);
    if (process)
        QObject::connect(process, &QProcess::finished, &loop, check);
    poll.start(kPollMs);
    loop.exec();
    // A stop counts even if the condition has come true meanwhile.
    return stopped ? WaitEnd::Stopped : WaitEnd::Finished;
}

} // namespace Platform
