#pragma once
// Commands that need administrator rights. Both hand-overs are synchronous and
// return the exit status of the commands; while they wait, the event loop runs
// on under the busy state (see busywait.h), which names the step that runs and
// offers to stop them (HandOver::Stopped). The steps of a chain (see chain.h)
// run in turn as their joins say, and a Stop follows their rules. "~" is
// expanded to the user's absolute home before the hand-over. One chain runs
// at a time: while one runs (also one whose wrapper was lost), no other
// starts; and each holds the lock of the trees it writes (see treelock.h),
// so that no chain of another instance of the program or of another user
// runs on them meanwhile.
#include "platform/chainscript.h"
#include "platform/processtree.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// How a hand-over ended.
enum class HandOver {
    Ran,              // the commands ran; the status is theirs
    Dismissed,        // the user dismissed the authentication
    NotAuthenticated, // no authentication was possible (no agent, no pkexec)
    NoTerminal,       // no terminal window could be opened
    NoScript,         // the private script could not be written
    Refused,          // sudo refused administrator rights (password, or a user without them)
    NoSudo,           // the commands need sudo, and the system has none
    Stopped,          // the user stopped the commands (the busy window's Stop, or
                      // closing the terminal window)
    Lost,             // the commands began, but were ended from outside before they
                      // told their status: how far they came is unknown
    NotStarted,       // the process that was to run the commands ended before them
    Changed,          // what arrived to run with administrator rights was not the text
                      // written (changed on its way), or their folder was there already:
                      // it was refused, and no command ran
    AnotherRuns,      // another chain still runs (in this program or another): none was
                      // started
    NoLock,           // the lock of the trees could not be made: no command ran
};

struct HandOverResult {
    int status = 0; // the commands' status; 126 or 127 when they did not run
    HandOver outcome = HandOver::Ran;
    // After a stop: the processes of the commands that could not be ended
    // (those running with administrator rights), each as "pid command line".
    QStringList stillRunning = {};
    // After a stop: how far the commands came (see Platform::StopReport), and
    // whether the stop was the terminal window closed rather than "Stop".
    Platform::StopReport stop = {};
    bool closedTerminal = false;
    // What the commands of a terminal wrote, kept also once its window has gone.
    QString output = {};
    // Why no command ran, when the trees' lock was not taken.
    std::optional<Platform::LockRefusal> lockRefusal = {};
    // Lost: the step that ran when the commands were ended from outside (""
    // when none had begun). Ran with a failure: the step that was ended by a
    // signal from outside while the chain ran on (a sudo ended under it), ""
    // for none. With it the status it told when it ran to its end all the
    // same (a step outlives a killed chain script), none when it was cut; and,
    // once the job had put files in place or the step rewrites what TeX reads,
    // the steps from it on that rewrite what TeX reads and did not end with 0,
    // as the chain has them: what completes the registration.
    QString lostStep = {};
    std::optional<int> lostStepStatus = {};
    QStringList registrationLeft = {};
};

// How a hand-over whose chain did not get the trees' lock ended: another job
// runs (or an earlier one left processes that hold it), the lock could not be
// made, or the user stopped the take.
HandOver handOverOf(const Platform::LockRefusal& refusal);
// The result of a hand-over that the lock kept from running any command.
HandOverResult refusedHandOver(const Platform::LockRefusal& refusal);

class Privileged {
public:
    virtual ~Privileged() = default;
    // Runs the chain with administrator rights after the system's
    // authentication (pkexec; /bin/sh directly when already root).
    virtual HandOverResult run(const Platform::Chain& chain) = 0;
    // Runs the chain in a terminal window, where the user sees each step
    // before it runs and types the password that sudo asks for.
    virtual HandOverResult terminal(const Platform::Chain& chain) = 0;
    // Whether the program runs as root, so that the commands need no sudo.
    virtual bool asRoot() const;
    // Whether the system has the sudo that terminal hand-overs use.
    virtual bool sudoInstalled() const;

    // The implementation in use; the system one unless a test installed another.
    static Privileged& instance();
    // Installs an implementation (not owned); nullptr restores the system one.
    static void setInstance(Privileged* privileged);
};

namespace Platform {
// The text the busy state shows while a chain runs: intro, then the step
// that runs (every step before the first has begun).
QString busyText(const QString& intro, const Chain& chain, const QString& stepFile);
// The chain as a hand-over runs it: "~" expanded in every step (see
// withHomeExpanded).
Chain privilegedChain(const Chain& chain, const QString& homeFolder);
// The script a hand-over runs: the chain script (see chainscript.h) of
// privilegedChain, telling its pid, its steps, its stop and its status
// through the files beside markerPath (chainPidFile, stepFile,
// stopReportFile, markerPath itself); showSteps prints each step. It holds
// lock while it runs (whose refusal is lockRefusalFile(markerPath)).
QString handOverScript(const Chain& chain, const QString& homeFolder, const QString& markerPath,
                       bool showSteps, const ChainLock& lock = {});
// The text of the wrapper that runs script (a handOverScript whose files
// lie in rightsFolder, beside markerPath) with administrator rights: it makes
// rightsFolder, which must not be there yet (root writes only into a folder
// it made), writes the script there and runs it. The user's stop comes as the
// file stopPath, which a watcher turns into a hang-up of the script: the
// program cannot signal what runs as root. After a stop, whatever the stopped
// step left is ended with the wrapper. Once the script has ended, the wrapper
// makes endedFile(markerPath) and waits until its input ends (the program has
// read the chain's files), then removes the folder.
QString statusWrapper(const QString& script, const QString& rightsFolder, const QString& markerPath,
                      const QString& stopPath);
// The program and arguments that run wrapper, which goes over on their
// input: they read its bytes from there and run them only when their SHA-256
// digest is the one the arguments name, so that what runs with rights is
// exactly the text the program wrote, whatever another process does meanwhile.
QStringList rightsBoot(const QByteArray& wrapper);
// The script the terminal runs: it writes its process id to startedPath, runs
// scriptPath (a handOverScript that shows its steps) and, when the commands
// failed, waits for Return; after a success it ends, and the window closes.
// A hang-up (the window closed, or the program's Stop), an interrupt or a
// termination is passed to the script, which stops as its rule says; after a
// stop the wrapper ends whatever the stopped step left, and itself.
// A rightsCheck (not "") runs first: when it fails, no command runs,
// refusedMarker(markerPath) is made and the status 126 written to markerPath;
// a stop before the script began is written there as 129, with an empty stop
// report.
QString terminalWrapper(const QString& scriptPath, const QString& markerPath,
                        const QString& startedPath, const QString& rightsCheck = {});
// The files beside markerPath through which the script tells its process
// id, its running step and how far a stopped chain came (see
// Platform::ChainFiles).
QString chainPidFile(const QString& markerPath);
QString stepFile(const QString& markerPath);
QString stopReportFile(const QString& markerPath);
QString lockRefusalFile(const QString& markerPath);
// What the chain of a terminal wrote (see Platform::ChainFiles::output).
QString outputFile(const QString& markerPath);
// Where the status wrapper tells that it has begun: the authentication
// passed, whatever became of the commands.
QString startedFile(const QString& markerPath);
// Where the status wrapper tells that its script has ended.
QString endedFile(const QString& markerPath);
// The arguments that start a terminal window running the wrapper script.
// program is the terminal's file name, x-terminal-emulator's link followed;
// a terminal of the xterm family is given a size and a place that keep it
// wholly inside area (the primary screen's space for windows, in pixels; an
// empty one gives none). Other terminals are given no option but "-e", which
// every one knows, so that none is refused.
QStringList terminalArguments(const QString& program, const QString& wrapper, const QRect& area);
// The file whose presence says that the rights check refused the commands.
QString refusedMarker(const QString& markerPath);
// The file whose presence asks the status wrapper to end its commands: the
// user's stop, which the program cannot deliver as a signal to commands that
// run with administrator rights.
QString stopMarker(const QString& markerPath);
// The rights check of a terminal hand-over of chain: sudo asks for the
// password once, before any command runs, when a step asks for rights; ""
// when none does.
QString rightsCheck(const Chain& chain);
// The chain without "/usr/bin/sudo " where a command begins (withoutSudo).
Chain withoutSudo(const Chain& chain);

// What a terminal hand-over of chain runs: as root the commands need no
// sudo, which they run without (a system may have none); otherwise sudo
// checks the rights first, and without sudo on the system no command can run
// (sudoMissing). A chain whose steps ask for administrator rights writes the
// system trees and holds their lock, through sudo unless the program runs as
// root. One that asks for none holds the user's where it writes them: where a
// step rewrites what TeX reads or puts files in place, or where it belongs to
// a job that holds their lock (see JobLock); else (TeX runs in a work
// folder) it writes no tree and holds no lock.
struct TerminalPlan {
    Chain chain;
    QString rightsCheck;
    bool sudoMissing = false;
    std::optional<TreeWriter> writer = std::nullopt;
    QString lockRights = {}; // see ChainLock::rights
};
TerminalPlan terminalPlan(const Chain& chain, bool asRoot, bool sudoInstalled);

} // namespace Platform
