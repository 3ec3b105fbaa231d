#pragma once
// The lock of the trees a job writes (see treelock.h), held by the job as a
// whole: taken before the job writes anything into a tree (its own moves and
// copies in the program included) and held until its last step. While a
// JobLock lives, the program holds the lock on a descriptor of its own, and
// every chain of the job, run by the program, with administrator rights or in
// a terminal, joins it under the job's token; so the lock stays held while any
// of them runs, also after the program has gone, and never lapses between
// them.
#include "platform/treelock.h"

#include <QString>

#include <memory>
#include <optional>

namespace Platform {

class JobLock {
public:
    // Takes the lock of the trees writer writes, with the program's own
    // rights; a JobLock of the same trees alive in the program already holds
    // it for this one too. Trees without a known variable tree have no lock,
    // which a job then holds as taken. The take runs under the busy state,
    // with the event loop running; one that waits offers a stop, which gives
    // it up.
    explicit JobLock(TreeWriter writer);
    ~JobLock();
    JobLock(const JobLock&) = delete;
    JobLock& operator=(const JobLock&) = delete;

    // Why the job may not write the trees: nothing when it holds their lock.
    const std::optional<LockRefusal>& refusal() const { return m_refusal; }
    bool held() const { return !m_refusal; }

    // The token of the job that holds writer's lock in this program now; ""
    // when none does.
    static QString token(TreeWriter writer);

private:
    struct Held;
    TreeWriter m_writer;
    std::optional<LockRefusal> m_refusal;
    // Set on the JobLock that took the lock; the others share it.
    std::unique_ptr<Held> m_held;
};

// Takes file for the job named job with the program's own rights, on a
// descriptor that the program then holds (close-on-exec): the descriptor,
// or -1 and why not. The take runs under the busy state, with the event
// loop running; one that waits offers a stop (then refused as Stopped).
struct LockTake {
    int fd = -1;
    std::optional<LockRefusal> refusal;
};
LockTake takeTreeLock(const QString& file, const QString& job);
// Lets go of the lock that takeTreeLock took for job on fd: the program is
// that job's anchor no longer (see treelock.h), and fd is closed.
void releaseTreeLock(const QString& file, const QString& job, int fd);

// The lock a chain that writes writer's trees takes: it joins the job that
// holds the lock in this program, when one does (see JobLock); refusal and
// rights as ChainLock says.
ChainLock chainLock(TreeWriter writer, const QString& refusal, const QString& rights = {});

} // namespace Platform
