#pragma once
// Waiting in a test for something the event loop brings about. The bound is
// generous, for a machine four times as busy as it has cores, and shorter
// than ctest's time-out: a wait that never ends fails the test with a message
// naming what it waited for and where, instead of being killed without one.
// Once one wait of a test has failed so, its later waits (the next rows of a
// table, say) wait no more: the test ends within the bound of one wait.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Where a test waits (the file and line of the call), for its failure
// message: the default argument waitSite() names the caller.
struct WaitSite {
    const char* file;
    int line;
};
inline WaitSite waitSite(const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    return {file, line};
}

// How long a test waits for a state before it fails.
inline constexpr int kEventWaitMs = 5 * 60 * 1000;

// The test in which a wait last failed for want of time.
inline std::atomic<const ::testing::TestInfo*>& testThatWaitedInVain()
{
    static std::atomic<const ::testing::TestInfo*> test{nullptr};
    return test;
}

// How long a wait of the running test may take: kEventWaitMs, or a moment
// once one of its waits has failed (it has failed already).
inline int eventWaitMs()
{
    const ::testing::TestInfo* running = ::testing::UnitTest::GetInstance()->current_test_info();
    return running && testThatWaitedInVain() == running ? 1 : kEventWaitMs;
}

// Fails the test: what it waited for (at where) did not come within its
// bound.
inline void failEventWait(const std::string& what, WaitSite where)
{
    const bool waited = eventWaitMs() == kEventWaitMs;
    testThatWaitedInVain() = ::testing::UnitTest::GetInstance()->current_test_info();
    if (waited)
        ADD_FAILURE_AT(where.file, where.line)
            << "waited " << kEventWaitMs / 1000 << " s for " << what << ": it never came";
    else
        ADD_FAILURE_AT(where.file, where.line)
            << "did not wait for " << what << ": an earlier wait of this test failed";
}

// Waits until done() holds, for at most eventWaitMs(); false (and the test
// failed, naming what and where) when it never did.
template <typename Done>
bool waitForEvent(Done done, const std::string& what = "the state the test needs",
                  WaitSite where = waitSite())
{
    if (QTest::qWaitFor(done, eventWaitMs()))
        return true;
    failEventWait(what, where);
    return false;
}

// Waits for process to end, for at most eventWaitMs(); false (and the test
// failed, naming what and where) when it did not. The process is not ended.
inline bool processFinishes(QProcess& process, const std::string& what, WaitSite where = waitSite())
{
    if (process.state() == QProcess::NotRunning || process.waitForFinished(eventWaitMs()))
        return true;
    failEventWait(what + " to end", where);
    return false;
}

// For a test whose job holds a step until the test has seen what it waits
// for (the busy window naming the step, say): calls look() every 20 ms while
// the event loop runs, until it returns true. When it has not within
// its bound, the test fails naming what, and giveUp() lets the held steps
// go, so that the job ends.
class EventWatch {
public:
    EventWatch(std::function<bool()> look, std::function<void()> giveUp, std::string what,
               WaitSite where = waitSite())
        : m_deadline(eventWaitMs())
    {
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this, look = std::move(look), giveUp = std::move(giveUp),
                          what = std::move(what), where] {
                             if (look()) {
                                 m_timer.stop();
                             } else if (m_deadline.hasExpired()) {
                                 m_timer.stop();
                                 failEventWait(what, where);
                                 giveUp();
                             }
                         });
        m_timer.start(kLookMs);
    }
    void stop() { m_timer.stop(); }

private:
    static constexpr int kLookMs = 20;

    QDeadlineTimer m_deadline;
    QTimer m_timer;
};

// For a test whose call blocks the thread that runs it (an open that would
// wait on a FIFO, a hand-over that waits for its commands): when the call
// has not returned within eventWaitMs(), the test fails naming what it waited
// for and what seen() tells then, and unblock() ends the wait (opens the
// FIFO's other end, kills the command by the pid the test recorded), so that
// the test ends in time. Both run on the watchdog's own thread: they may
// only look at files and processes, not at the test's objects.
class Watchdog {
public:
    Watchdog(std::string what, std::function<std::string()> seen, std::function<void()> unblock,
             WaitSite where = waitSite())
        : m_thread([this, what = std::move(what), seen = std::move(seen),
                    unblock = std::move(unblock), where] {
              std::unique_lock lock(m_mutex);
              if (m_ended.wait_for(lock, std::chrono::milliseconds(m_bound),
                                   [this] { return m_done; }))
                  return;
              failEventWait(what + " (seen then: " + seen() + ")", where);
              unblock();
          })
    {}
    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    const int m_bound = eventWaitMs();
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread; // last: it starts once the members it uses are made
};
