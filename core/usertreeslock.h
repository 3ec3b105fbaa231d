#pragma once
// The lock of the user's trees, held by a job that writes them with the
// user's own rights (see Platform::JobLock) from before its first write to its
// last step: its own moves, copies and deletions in the program, and every
// chain it runs, which joins it. A job that does not get it writes nothing;
// the user is told only that another job runs (or that the lock could not be
// made).
#include "platform/joblock.h"

#include <QString>

#include <functional>
#include <optional>

namespace Module1 {

class UserTreesLock {
public:
    // Takes the lock for a job that writes the user's trees (writes); one
    // that writes none holds it as taken. A refusal is told
    // (handOverFailure), also on the status line through status when given.
    explicit UserTreesLock(bool writes = true,
                           const std::function<void(const QString& text)>& status = {});

    bool held() const { return !m_lock || m_lock->held(); }

private:
    std::optional<Platform::JobLock> m_lock;
};

} // namespace Module1
