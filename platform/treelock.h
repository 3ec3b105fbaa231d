#pragma once
// One job writes a tree at a time, across every instance of the program and
// every user. A job that writes a tree holds the lock of the trees it writes
// from before its first write to its last step: a file in their variable tree
// (TEXMFSYSVAR for the system trees, TEXMFVAR for the user's own), which only
// the rights that write those trees can make or open (the file is
// owner-only, its folder writable by nobody else).
//
// Every process of the job that writes holds the lock itself, as a shared
// lock on a descriptor of the file: the program while the job runs (see
// joblock.h), every chain script of the job and, through the descriptor they
// inherit, all its steps; a step that gets its rights from sudo, which
// closes the descriptors of the command it runs, takes it again in that
// command. So no single process's death frees the lock while a step runs.
// The file names the job that holds it (a token) and the processes whose life
// is the job's (anchors): a process of the job joins the lock its job holds,
// any other take is refused while anyone holds it or one of the anchors
// lives. The lock is the file, not its path: one deleted or moved away while
// its job runs keeps the trees for as long as processes hold it.
#include <QString>
#include <QStringList>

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

// A new job's token, which names it in the lock file.
QString newJobToken();

// The lock a chain takes (see chainscript.h).
struct ChainLock {
    QString file;    // the lock file; "" for none
    QString refusal; // where a chain that runs no step says why (see readLockRefusal)
    // The program that gives the rights of the trees' writers ("/usr/bin/sudo",
    // for a chain that runs as the user and only its steps with sudo); ""
    // when the chain itself has them. With rights, a holder started with them
    // keeps the lock for the life of the chain script, and each step that
    // begins with the program takes it again in the command it runs.
    QString rights = {};
    // The token of the job the chain belongs to (see JobLock::token): the
    // chain joins the lock that job holds. "" for a chain that is a job of
    // its own.
    QString job = {};
};

// The statuses of a take: held for the job; held by another job; held only
// by processes an earlier job left behind; its folder is one others may
// write to; the path no longer names the file the descriptor opened (open
// it again); the process it was taken for (its anchor) had ended, and
// nothing was taken. Any other is a lock that could not be made, opened or
// taken.
inline constexpr int kLockTaken = 0;
inline constexpr int kLockUnmade = 1;
inline constexpr int kLockHeld = 75;
inline constexpr int kLockLeftover = 76;
inline constexpr int kLockUnsafe = 77;
inline constexpr int kLockMoved = 78;
inline constexpr int kLockAnchorEnded = 79;

// The program and arguments that make the lock's folder (with a tree's
// modes, u=rwx,go=rx) and file (owner-only) where missing, and check them:
// a folder that anyone but its owner may write to (owner, group and other
// bits, an ACL's entries; a group that no one but the owner belongs to is
// the owner's own), or that another user owns, holds no lock (kLockUnsafe),
// and neither does a lock file that is a link, not a plain file, or another
// user's. The file is opened without following links or blocking.
QStringList lockPreparingCommand(const QString& file);
// The program and arguments that, followed by the caller's process id, take
// file, opened on the caller's descriptor fd, for the job named job, whose
// life anchor the caller is: the lock is then held on that descriptor, and
// so by every process that shares it. The take checks that the descriptor is
// the file that file names (also after it locked it: kLockMoved), and ends
// at once. The holders that an earlier job left it are printed, a line each.
// The anchor is named, never taken for the taker's parent (pid 1 once the
// caller was killed): a take whose caller has ended takes nothing
// (kLockAnchorEnded).
QStringList lockTakingPrefix(const QString& file, const QString& job, int fd);
// The program and arguments that, followed by the caller's process id, let
// go of file, which the caller took on descriptor fd for job (see
// lockTakingPrefix): it is the job's anchor no longer. The caller then closes
// the descriptor.
QStringList lockReleasingPrefix(const QString& file, const QString& job, int fd);
// The same for a taker that opens file itself and, once it holds the lock,
// keeps it in a holder process of its own until the process whose id
// follows as the last argument (the job's anchor) has ended (and takes
// nothing when it has already); for a chain whose rights are not the trees'
// writers'.
QStringList lockHoldingCommand(const QString& file, const QString& job);
// The words that, followed by the anchor's process id, "--" and a command,
// run the command holding file for job (or not at all, with status 127,
// when it cannot join the lock its job holds): for a command that sudo
// runs, which keeps no descriptor of its caller.
QStringList lockJoiningPrefix(const QString& file, const QString& job);

// Why a job ran no step.
struct LockRefusal {
    enum Kind {
        Held,     // another job holds the lock
        Leftover, // processes an earlier job left behind hold it
        Unsafe,   // its folder is one others may write to
        Unmade,   // the lock could not be made, opened or taken
        Stopped,  // the user stopped a take that waited
    };
    Kind kind = Unmade;
    // Leftover: the processes that hold it, a line each ("pid command");
    // Unsafe: the folder.
    QString detail = {};

    friend bool operator==(const LockRefusal& refusal, Kind kind) { return refusal.kind == kind; }
};
// The refusal a take's status tells, with what the taker printed and the
// lock file it took; nothing when the lock was taken.
std::optional<LockRefusal> refusalOfStatus(int status, const QString& printed, const QString& file);
// The shell text that writes to path why the lock file was not taken: the
// take's status in kw_lock, what the taker printed in the file detail.
QString lockRefusalNote(const QString& path, const QString& file, const QString& detail);
// The refusal written there; nothing when the file is missing (the chain
// held the lock or took none).
std::optional<LockRefusal> readLockRefusal(const QString& path);

} // namespace Platform
