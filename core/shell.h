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

// The folders put before PATH for every run of shellRun.
inline constexpr QLatin1StringView kPathFolders{"/usr/local/bin:/opt/local/bin"};

// Runs the steps of chain with kPathFolders before PATH; with report, a run
// that ends with another code than 0 is shown as a failure report modally in
// the text window. A chain with a step that is not Cut writes the user's
// trees and holds their lock (see Platform::treeLockFile): while another job
// holds it, no step runs and the run fails with why (handOverFailure).
Shell shellRun(const Platform::Chain& chain, bool report);
// Runs cmd, a query that only reads (cut at once by a Stop), reporting a
// failure (shellRun); returns the trimmed output, or "" when the exit code is
// not 0.
QString doShell(const QString& cmd);
// Shows the failure report of run, a run of chain, modally in the text
// window, as doShell does; a run the user stopped is told as stopped instead.
void showFailure(const Platform::Chain& chain, const Shell& run);
// The same for the last run mirrored in Module1::sh.
void showFailure(const Platform::Chain& chain);
// The same for a run of a command that is no chain (a program with its
// arguments, a search), shown as command.
void showFailure(const QString& command, const Shell& run);
// What a run of chain that the user stopped is told with: the step that was
// running when it was known, else the chain.
QString stoppedMessage(const Platform::Chain& chain, const Platform::StopReport& stop = {});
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
// Hands a chain that needs root to the terminal (preference "sudo" not 0) or
// runs it after authentication ("sudo" 0, with "/usr/bin/sudo " and a "-H "
// after it removed where a command begins; a chain without any sudo runs with
// the user's own rights instead). Run as root, a chain that a step sends to
// the terminal runs directly, as with "sudo" 0. Waits until it has ended and
// returns its status; commands that did not run at all (authentication
// dismissed or impossible, no terminal) are reported to the user, and so is
// a stop.
int runSudo(const Platform::Chain& chain);
// Where a hand-over goes: as the preference "sudo" says, or to the terminal
// whatever it says (for a step whose commands the user is to see).
enum class HandOverWay { ByPreference, Terminal };
// runSudo with the whole outcome: whether the commands ran at all (when they
// did not, the user has been told why) and their status. installs (not "")
// names what the commands put into a tree, for the report of a stop.
HandOverResult sudoHandOver(const Platform::Chain& chain,
                            HandOverWay way = HandOverWay::ByPreference,
                            const QString& installs = {});
// Whether the commands of a hand-over ran to their end: all of them, or the
// rest of them after a stop that came once the files were in their place.
bool ranToEnd(const HandOverResult& result);
// Hands the privileged steps of one user action over at once (the user is
// asked for rights once). A failure or a stop is told here (why the
// hand-over did not run, the status with the step that failed, or what a
// stop left of installs, which names what the steps put into a tree). True
// when the chain ended with 0, also after a stop that came once the files
// were in their place. result (when given) receives the hand-over's outcome.
bool runPrivilegedChain(const Platform::Chain& chain, HandOverWay way = HandOverWay::ByPreference,
                        const QString& installs = {}, HandOverResult* result = nullptr);
// What registers an install's files in their tree once they are in place.
enum class Registration { None, FontMaps, LsRAndFontMaps };
// What the user is told of an install that was stopped: installs ("the
// family X in TREE") had its files put in place, or nothing of it was
// installed; registration names what the commands that ran to their end
// registered them with.
QString stoppedInstallReport(const QString& installs, bool placed, Registration registration);
// The message of a chain whose commands ran and ended with status.
QString privilegedChainFailure(int status, const Platform::Chain& chain);
// The same of a hand-over of chain that ran and failed: where a step was ended
// by a signal from outside while the chain ran on (a sudo ended under it),
// that step and what completes the registration instead of every command;
// where a step's own check stopped it (root refused the job's folder or a
// file in it: what the chain tells for that status), that nothing was
// installed and why; where a later step's check stopped it (see
// Platform::Chain::stepTelling), the commands that ran, why the chain
// stopped, and the commands that did not run.
QString privilegedChainFailure(const HandOverResult& result, const Platform::Chain& chain);
// runSudo, keeping the status in Module1::sudoStatus for the windows that read it.
void doSudo(const Platform::Chain& chain);
// The chain doSudo hands over with "sudo" 0.
Platform::Chain stripSudo(const Platform::Chain& chain);
// Whether a step of chain asks for administrator rights (sudo): the whole
// chain then writes the system trees; one that asks for none writes the
// user's.
bool asksForRights(const Platform::Chain& chain);
// Why the commands of a hand-over did not run, in the user's words; "" when
// they ran.
QString handOverFailure(HandOver outcome);
// The same of a result, with what keeps the trees' lock from being taken
// where the result names it (see HandOverResult::lockRefusal).
QString handOverFailure(const HandOverResult& result);
// What a job that the trees' lock refused is told.
QString lockRefusalText(const Platform::LockRefusal& refusal);
// What the user is told of a hand-over: handOverFailure, or after a stop
// what became of installs (see stoppedInstallReport; "" for commands that
// install nothing), the command that was running and what became of it, and
// the processes that could not be ended; "" when the commands ran to their
// end, also when a stop came once the files were in their place and they then
// failed: that is their failure, which the caller tells with its status.
QString handOverReport(const HandOverResult& result, const QString& installs = {});
// Reveals the item in the file manager; reports a missing item.
void ShowInFinder(const QString& path);
// Brings the main window to the front.
void kernwickToFront();

} // namespace Module1
