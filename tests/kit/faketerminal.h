#pragma once
// A stand-in for the terminal emulator, first on PATH while it lives. Like many
// real ones it hands the command to another process and ends at once; that
// process runs the hand-over's wrapper as a terminal window would, with nobody
// at its keyboard. It refuses, without running anything, a hand-over whose
// files name sudo: no test ever runs a real sudo.
#include <QByteArray>
#include <QTemporaryDir>

class FakeTerminal {
public:
    // How the window ends.
    enum class Closing {
        AfterReturn, // once the commands ended and "Press Return" was answered
        Early,       // the user closes it as the commands begin (once the wrapper
                     // has started its first child): before or during the first
        Late,        // nobody answers "Press Return": after failed commands it stays
                     // open; closeWindow() closes it
        AsItOpens,   // its shell is killed as it opens: it has told its process id
                     // where the wrapper tells it first, and run nothing else
        Killed,      // the wrapper runs on a terminal of its own (a pseudo-terminal)
                     // until killWindow() kills the window, as a terminal program
                     // that dies does: the terminal hangs up under the commands
    };

    explicit FakeTerminal(Closing closing = Closing::AfterReturn);
    ~FakeTerminal(); // restores PATH; closes a window left open
    FakeTerminal(const FakeTerminal&) = delete;
    FakeTerminal& operator=(const FakeTerminal&) = delete;

    // Whether the window of the last hand-over is still open.
    bool windowOpen() const;
    // Closes that window as its close box does: a hang-up to all it runs,
    // once; a window already closed is closed no more.
    void closeWindow();
    // Kills the window of the last hand-over at once (Killed).
    void killWindow() const;

    QTemporaryDir bin;

private:
    qint64 windowPid() const;
    void hangUp() const;
    QByteArray m_oldPath;
    qint64 m_closed = 0; // the window closed last
};
