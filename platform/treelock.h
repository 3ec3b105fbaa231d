#pragma once
// One job writes a tree at a time, across every instance of the program and
// every user. A job that writes a tree holds the lock of the trees it writes
// from before its first write to its last step: a file in their variable tree
// (TEXMFSYSVAR for the system trees, TEXMFVAR for the user's own), which only
// the rights that write those trees can make or open (the file is
// owner-only, its folder writable by nobody else).
//
// The lock is held by a holder process of its own, started with those rights,
// for as long as any process of the job keeps the job's pipe (a FIFO in a
// private folder) open: the program while the job runs (see joblock.h), and
// every chain script of the job with all its steps, on descriptor 9, whatever
// becomes of the process that started them. The holder lets go the moment the
// last of them ends. A job that finds the lock held by another job, or cannot
// make it, writes nothing.
#include <QString>

#include <optional>

namespace Platform {

// The lock's name in its folder: hidden, as the program's other files in a
// tree are.
inline constexpr QLatin1StringView kTreeLockName{".kernwick-lock"};

// Whose trees a job writes: the system's (with administrator rights) or
// the user's own.
enum class TreeWriter { System, User };

// Tells where the variable trees lie, as the start-up found them; "" (or a
// path that is not absolute) for one that is not known: the jobs that
// write those trees then take no lock.
void setVariableTrees(const QString& systemVar, const QString& userVar);
// The lock file of the trees writer writes; "" when their variable tree is
// not known.
QString treeLockFile(TreeWriter writer);

// The lock a chain takes (see chainscript.h).
struct ChainLock {
    QString file;    // the lock file; "" for none
    QString refusal; // where a chain that runs no step says why (see readLockRefusal)
    // The program that gives the rights of the trees' writers to the lock's
    // holder ("/usr/bin/sudo", for a chain that runs as the user and only its
    // steps with sudo); "" when the chain itself has them.
    QString rights = {};
    // The pipe of the job the chain belongs to (see JobLock::pipe): the
    // chain joins the lock that job holds. "" for a chain that is a job of
    // its own: it makes its pipe beside refusal.
    QString job = {};
};

// The statuses of a take: held for the job, held by another job; any other
// is a lock that could not be made, opened or taken.
inline constexpr int kLockTaken = 0;
inline constexpr int kLockHeld = 75;

// The program and arguments that take file for the job whose pipe is
// jobPipe (a FIFO that the caller keeps open for writing), with the rights
// the program runs with. It ends at once with one of the statuses above; on
// kLockTaken a holder keeps the lock for as long as any process keeps
// jobPipe open, or the lock was already held for that pipe. A missing
// folder is made with a tree's modes (u=rwx,go=rx); a folder that anyone but
// the taker and root may write to (owner, group and other bits, an ACL's
// entries) holds no lock, and neither does a lock file that is a link, not a
// plain file, or another user's. The file is opened once, without following
// links or blocking, and checked and made owner-only through its descriptor.
QStringList lockTakerCommand(const QString& file, const QString& jobPipe);

// The shell text that opens the chain's job pipe on descriptor 9 (made when
// the chain is a job of its own), a test that fails when it cannot be.
QString jobPipeOpening(const ChainLock& lock);
// The shell command that takes lock.file for the chain's job pipe, with
// lock.rights (see lockTakerCommand).
QString lockTakingCommand(const ChainLock& lock);

// Why a job ran no step.
enum class LockRefusal {
    Held,   // another job holds the lock
    Unmade, // the lock could not be made, opened or taken
};
// The refusal a take's status tells; nothing when the lock was taken.
std::optional<LockRefusal> refusalOfStatus(int status);
// The shell text that writes to path why the lock in kw_lock was not taken.
QString lockRefusalNote(const QString& path);
// The refusal written there; nothing when the file is missing (the chain
// held the lock or took none).
std::optional<LockRefusal> readLockRefusal(const QString& path);

} // namespace Platform
