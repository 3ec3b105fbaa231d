#pragma once
// Commands that need administrator rights. Both hand-overs are synchronous and
// return the exit status of the commands. The text may hold several command
// lines separated by tab characters; they run one after another in order.
// "~" is expanded to the user's absolute home before the hand-over.
#include <QString>

class Privileged {
public:
    virtual ~Privileged() = default;
    // Runs the text with administrator rights after the system's authentication
    // (pkexec; /bin/sh directly when already root).
    virtual int run(const QString& commandText) = 0;
    // Runs the text in a terminal window, where the user sees each command and
    // types the password that sudo asks for.
    virtual int terminal(const QString& commandText) = 0;

    // The implementation in use; the system one unless a test installed another.
    static Privileged& instance();
    // Installs an implementation (not owned); nullptr restores the system one.
    static void setInstance(Privileged* privileged);
};

namespace Platform {
// The script a hand-over runs: tab-separated lines one per line, "~" expanded.
// The lines run in turn whatever their status; the script's status is the last
// line's. A "~" that begins a word and stands alone or before "/" is expanded,
// inside quotes too; the home is quoted when it holds more than plain characters.
QString privilegedScript(const QString& commandText, const QString& homeFolder);
// The script the terminal runs: it writes its process id to startedPath, runs
// scriptPath showing each command, writes the status to markerPath (also when
// the window is closed or interrupted) and waits for Return.
QString terminalWrapper(const QString& scriptPath, const QString& markerPath,
                        const QString& startedPath);
} // namespace Platform
