#pragma once
// The shared runners of outside programs and the hand-over of privileged
// commands. The value forms return the run and leave Module1::sh alone; the
// old names wrap them and replace Module1::sh with the run, for the windows
// that read it.
#include "core/module1.h"
#include "platform/privileged.h"

#include <QString>
#include <QStringList>

namespace Module1 {

// The text put before every command of doShell and doShellX.
inline constexpr QLatin1StringView kPathPrefix{"export PATH=/usr/local/bin:/opt/local/bin:$PATH;"};

// Runs kPathPrefix and cmd; with report, a run that ends with another code
// than 0 is shown as a failure report modally in the text window.
Shell shellRun(const QString& cmd, bool report);
// Runs cmd, reporting a failure (shellRun); returns the trimmed output, or ""
// when the exit code is not 0.
QString doShell(const QString& cmd);
// Shows the failure report of run, a run of cmd, modally in the text window,
// as doShell does; a run the user stopped is told as stopped instead.
void showFailure(const QString& cmd, const Shell& run);
// The same for the last run mirrored in Module1::sh.
void showFailure(const QString& cmd);
// What a run of cmd that the user stopped is told with.
QString stoppedMessage(const QString& cmd);
// Makes the folders with their parents, in the program, as "mkdir -p" would:
// the outcome as a run (1 and mkdir's messages when one could not be made).
// With report the failure is shown as a failed mkdir command is.
Shell createFolders(const QStringList& folders, bool report);
// createFolders mirrored in Module1::sh; false when a folder could not be made.
bool makeFolders(const QStringList& folders, bool report);
// As doShell, but a failure returns "" silently.
QString doShellX(const QString& cmd);
// Runs kpsewhich with the arguments (see kpsewhichRun); the trimmed output
// whatever the exit code.
QString kpsewhichAnswer(const QStringList& arguments);
// kpsewhichAnswer, the run mirrored in Module1::sh (see runKpsewhich).
QString doshellkpsew(const QStringList& arguments);
// Hands a command text that needs root to the terminal (preference "sudo"
// not 0) or runs it after authentication ("sudo" 0, with "/usr/bin/sudo "
// and a "-H " after it removed where a command begins; a text without any
// sudo runs with the user's own rights instead). Run as root, a text that a
// step sends to the terminal runs directly, as with "sudo" 0. Waits until it has
// ended and returns its status; commands that did not run at all
// (authentication dismissed or impossible, no terminal) are reported to the
// user.
int runSudo(const QString& cmd);
// Where a hand-over goes: as the preference "sudo" says, or to the terminal
// whatever it says (for a step whose commands the user is to see).
enum class HandOverWay { ByPreference, Terminal };
// runSudo with the whole outcome: whether the commands ran at all (when they
// did not, the user has been told why) and their status. installs (not "")
// names what the commands put into a tree, for the report of a stop.
HandOverResult sudoHandOver(const QString& cmd, HandOverWay way = HandOverWay::ByPreference,
                            const QString& installs = {});
// Hands the privileged lines of one step over at once, chained with "&&" so
// that the first failure stops the rest and gives the status: the user is
// asked for rights once. A failure or a stop is told here (why the hand-over
// did not run, the status with the lines, or what a stop left of installs,
// which names what the lines put into a tree). True when every line ended
// with 0, also after a stop that came once the files were in their place.
// result (when given) receives the hand-over's outcome.
bool runPrivilegedChain(const QStringList& lines, HandOverWay way = HandOverWay::ByPreference,
                        const QString& installs = {}, HandOverResult* result = nullptr);
// What the user is told of an install that was stopped: installs ("the
// family X in TREE") had its files put in place, where they are registered
// (ls-R, font maps) by commands that run to their end, or nothing of it was
// installed.
QString stoppedInstallReport(const QString& installs, bool placed);
// The message of a chain whose commands ran and ended with status.
QString privilegedChainFailure(int status, const QStringList& lines);
// runSudo, keeping the status in Module1::sudoStatus for the windows that read it.
void doSudo(const QString& cmd);
// The text doSudo hands over with "sudo" 0.
QString stripSudo(const QString& cmd);
// Why the commands of a hand-over did not run, in the user's words; "" when
// they ran.
QString handOverFailure(HandOver outcome);
// What the user is told of a hand-over: handOverFailure, or after a stop
// what became of installs (see stoppedInstallReport; "" for commands that
// install nothing), the command that was running and what became of it, and
// the processes that could not be ended; "" when the commands ran to their
// end.
QString handOverReport(const HandOverResult& result, const QString& installs = {});
// Reveals the item in the file manager; reports a missing item.
void ShowInFinder(const QString& path);
// Brings the main window to the front.
void kernwickToFront();

} // namespace Module1
