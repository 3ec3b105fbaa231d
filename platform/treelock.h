#pragma once
// One job writes a tree at a time, across every instance of the program and
// every user. A chain that writes a tree holds the lock of the trees it
// writes for as long as it runs: a file in their variable tree (TEXMFSYSVAR
// for the system trees, TEXMFVAR for the user's own), which only the rights
// that write those trees can make or open (the file is owner-only, its
// folder writable by nobody else). The chain takes it before its first step
// on a descriptor that its steps inherit, so that it stays held while any of
// them runs, whatever becomes of the process that started the chain; the
// system frees it when the last of them ends. A chain that finds it held, or
// cannot make it, runs no step.
#include <QString>

#include <optional>

namespace Platform {

// The lock's name in its folder: hidden, as the program's other files in a
// tree are.
inline constexpr QLatin1StringView kTreeLockName{".kernwick-lock"};

// Whose trees a chain writes: the system's (with administrator rights) or
// the user's own.
enum class TreeWriter { System, User };

// Tells where the variable trees lie, as the start-up found them; "" (or a
// path that is not absolute) for one that is not known: the chains that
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
};

// The shell text that takes lock.file and sets kw_lock to 0 when it is
// held for the chain, to kLockHeld when another job holds it, to another
// number when it could not be made or opened. A missing folder is made with
// a tree's modes (u=rwx,go=rx); a folder that every user may write to holds
// no lock, and neither does a link or a file of another owner. Without
// rights, the lock is held on descriptor 9 of the shell that runs the text,
// which every command it starts inherits; with them, by a holder that the
// rights start and that keeps it while the process $$ runs.
QString lockTakingText(const ChainLock& lock);
inline constexpr int kLockHeld = 75;

// Why a chain ran no step.
enum class LockRefusal {
    Held,   // another job holds the lock
    Unmade, // the lock could not be made, opened or taken
};
// The shell text that writes to path why the lock in kw_lock was not taken.
QString lockRefusalNote(const QString& path);
// The refusal written there; nothing when the file is missing (the chain
// held the lock or took none).
std::optional<LockRefusal> readLockRefusal(const QString& path);

} // namespace Platform
