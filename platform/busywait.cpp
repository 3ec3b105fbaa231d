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
    explicit BusyScope(const QString& what) : m_state(busyState)
    {
        if (m_state)
            m_state->begin(what);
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

void waitUntil(const QString& what, const std::function<bool()>& finished, QProcess* process)
{
    if (finished())
        return;
    if (!QCoreApplication::instance()) {
        while (!finished())
            QThread::msleep(kPollMs);
        return;
    }
    const BusyScope busy(what);
    QEventLoop loop;
    const auto check = [&] {
        if (finished())
            loop.quit();
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, check);
    if (process)
        QObject::connect(process, &QProcess::finished, &loop, check);
    poll.start(kPollMs);
    loop.exec();
}

} // namespace Platform
