#pragma once
// A thread of its own that takes the items other threads hand it, all those
// that have come at each turn, while they go on with their work.
#include <condition_variable>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

template <typename Item> class BatchThread {
public:
    // Called on the thread with the items come since the last call and
    // whether no more will come. The items it leaves in the vector come again
    // with the next call.
    using Take = std::function<void(std::vector<Item>& items, bool last)>;

    explicit BatchThread(Take take) : m_take(std::move(take)), m_thread([this] { run(); }) {}
    ~BatchThread() { finish(); }
    BatchThread(const BatchThread&) = delete;
    BatchThread& operator=(const BatchThread&) = delete;

    // From any thread, several at once; not after finish.
    void add(std::vector<Item>&& items)
    {
        {
            std::lock_guard lock(m_mutex);
            m_pending.insert(m_pending.end(), std::make_move_iterator(items.begin()),
                             std::make_move_iterator(items.end()));
        }
        m_arrived.notify_one();
    }

    // Returns once the thread has taken the last items.
    void finish()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_arrived.notify_one();
        m_thread.join();
    }

private:
    void run()
    {
        std::vector<Item> items;
        bool last = false;
        while (!last) {
            {
                std::unique_lock lock(m_mutex);
                m_arrived.wait(lock, [this] { return !m_pending.empty() || m_closing; });
                items.insert(items.end(), std::make_move_iterator(m_pending.begin()),
                             std::make_move_iterator(m_pending.end()));
                m_pending.clear();
                last = m_closing;
            }
            m_take(items, last);
        }
    }

    Take m_take;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<Item> m_pending;
    bool m_closing = false;
    std::thread m_thread; // last: it starts when the rest is ready
};
