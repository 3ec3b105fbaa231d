#pragma once
// Commands that need administrator rights. Both hand-overs are synchronous and
// return the exit status of the commands; while they wait, the event loop runs
// on under the busy state (see busywait.h), which names the commands. The text may hold several
// command lines separated by tab characters; they run one after another in order.
// "~" is expanded to the user's absolute home before the hand-over.
#include <QRect>
#include <QString>
#include <QStringList>

// How a hand-over ended.
enum class HandOver {
    Ran,              // the commands ran; the status is theirs
    Dismissed,        // the user dismissed the authentication
    NotAuthenticated, // no authentication was possible (no agent, no pkexec)
    NoTerminal,       // no terminal window could be opened
    NoScript,         // the private script could not be written
    Refused,          // sudo refused administrator rights (password, or a user without them)
};

struct HandOverResult {
    int status = 0; // the commands' status; 126 or 127 when they did not run
    HandOver outcome = HandOver::Ran;
};

class Privileged {
public:
    virtual ~Privileged() = default;
    // Runs the text with administrator rights after the system's authentication
    // (pkexec; /bin/sh directly when already root).
    virtual HandOverResult run(const QString& commandText) = 0;
    // Runs the text in a terminal window, where the user sees each command and
    // types the password that sudo asks for.
    virtual HandOverResult terminal(const QString& commandText) = 0;

    // The implementation in use; the system one unless a test installed another.
    static Privileged& instance();
    // Installs an implementation (not owned); nullptr restores the system one.
    static void setInstance(Privileged* privileged);
};

namespace Platform {
// The text the busy state shows while commands run: intro, then the command
// lines of commandText one per line.
QString busyText(const QString& intro, const QString& commandText);
// The script a hand-over runs: tab-separated lines one per line, "~" expanded
// (see scriptLines). The lines run in turn whatever their status; the
// script's status is the last line's.
QString privilegedScript(const QString& commandText, const QString& homeFolder);
// The script that runs scriptPath with administrator rights and writes its
// status to markerPath, so that a status of the commands is never taken for
// one of the authentication.
QString statusWrapper(const QString& scriptPath, const QString& markerPath);
// The script the terminal runs: it writes its process id to startedPath, runs
// scriptPath showing each command, writes the status to markerPath (also when
// the window is closed or interrupted) and, when the commands failed, waits
// for Return; after a success it ends, and the window closes. A rightsCheck
// (not "") runs first: when it fails, no command runs, refusedMarker(markerPath)
// is made and the status is 126.
QString terminalWrapper(const QString& scriptPath, const QString& markerPath,
                        const QString& startedPath, const QString& rightsCheck = {});
// The arguments that start a terminal window running the wrapper script.
// program is the terminal's file name, x-terminal-emulator's link followed;
// a terminal of the xterm family is given a size and a place that keep it
// wholly inside area (the primary screen's space for windows, in pixels; an
// empty one gives none). Other terminals are given no option but "-e", which
// every one knows, so that none is refused.
QStringList terminalArguments(const QString& program, const QString& wrapper, const QRect& area);
// The file whose presence says that the rights check refused the commands.
QString refusedMarker(const QString& markerPath);
// The rights check of a terminal hand-over of commandText: sudo asks for the
// password once, before any command runs, when a command asks for rights; ""
// when none does.
QString rightsCheck(const QString& commandText);
} // namespace Platform
