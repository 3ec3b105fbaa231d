#pragma once
// Recording stand-ins for the privileged hand-over and the desktop services.
#include "platform/desktop.h"
#include "platform/privileged.h"

#include <QStringList>

#include <functional>

// Keeps every text handed over, in order. With runCommands set (only inside
// the TeX sandbox) it also runs the script with /bin/sh and returns its status,
// after refusing, as a test failure, any script that names a path outside the
// sandbox or a folder holding a link out of it (a link the run leaves there
// fails the test too). A bare mktexlsr runs with the sandbox's trees as the
// only file databases, so it rebuilds theirs alone.
class RecordingPrivileged : public Privileged {
public:
    explicit RecordingPrivileged(bool runCommands = false);
    ~RecordingPrivileged() override; // restores the system implementation

    struct Call {
        bool terminal;         // true: terminal(); false: run()
        QString text;          // the steps' texts as handed over, joined by tabs
        Platform::Chain chain; // the steps as handed over
    };
    QList<Call> calls;
    bool runCommands;
    // How the next hand-overs end: a refusal answers without running anything.
    HandOver outcome = HandOver::Ran;
    // Whether the program stands for one run as root, and on a system with sudo.
    bool root = false;
    bool sudo = true;
    // Runs once the texts were recorded and before the commands run: what
    // another process could do while sudo or pkexec asks for the password.
    std::function<void()> whileAuthenticating;

    HandOverResult run(const Platform::Chain& chain) override;
    HandOverResult terminal(const Platform::Chain& chain) override;
    bool asRoot() const override { return root; }
    bool sudoInstalled() const override { return sudo; }
};

class RecordingDesktop : public Desktop {
public:
    RecordingDesktop();
    ~RecordingDesktop() override; // restores the system implementation

    QStringList revealed;
    QStringList opened;
    int broughtToFront = 0;
    QList<const QWidget*> raised; // the windows brought to the front, in order

    bool reveal(const QString& path) override;
    bool open(const QString& fileOrUrl) override;
    void bringToFront(QWidget* window) override;
};
