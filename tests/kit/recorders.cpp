#include "tests/kit/recorders.h"

#include "platform/paths.h"
#include "platform/process.h"
#include "tests/kit/sandboxcommands.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

RecordingPrivileged::RecordingPrivileged(bool runCommands) : runCommands(runCommands)
{
    Privileged::setInstance(this);
}

RecordingPrivileged::~RecordingPrivileged()
{
    Privileged::setInstance(nullptr);
}

// Records the hand-over; with runCommands runs the script that the system
// implementation would run, with /bin/sh and the test's own rights, in the
// sandbox's root folder, once it was checked to stay inside the sandbox (see
// sandboxcommands.cpp). A refused script fails the test and runs not at all.
static HandOverResult handOver(RecordingPrivileged& recorder, bool terminal,
                               const QString& commandText)
{
    recorder.calls.append({terminal, commandText});
    if (recorder.outcome == HandOver::Dismissed)
        return {126, recorder.outcome};
    if (recorder.outcome != HandOver::Ran)
        return {127, recorder.outcome};
    if (!recorder.runCommands)
        return {};
    const TexSandbox* sandbox = TexSandbox::current();
    if (!sandbox) {
        ADD_FAILURE() << "privileged commands run outside a TexSandbox: \""
                      << commandText.toStdString() << "\"";
        return {1, HandOver::Ran};
    }
    const QString script = Platform::privilegedScript(commandText, Platform::homeFolder());
    const QString refusal = outsideSandbox(script, sandbox->root());
    if (!refusal.isEmpty()) {
        ADD_FAILURE() << "refused to run privileged commands that leave the sandbox ("
                      << refusal.toStdString() << "): \"" << commandText.toStdString() << "\"";
        return {1, HandOver::Ran};
    }
    // Without a time-out, as the system implementation runs it.
    return {Platform::runProgram("/bin/sh", {"-c", script}, sandbox->root(), -1).exitCode,
            HandOver::Ran};
}

HandOverResult RecordingPrivileged::run(const QString& commandText)
{
    return handOver(*this, false, commandText);
}

HandOverResult RecordingPrivileged::terminal(const QString& commandText)
{
    return handOver(*this, true, commandText);
}

RecordingDesktop::RecordingDesktop()
{
    Desktop::setInstance(this);
}

RecordingDesktop::~RecordingDesktop()
{
    Desktop::setInstance(nullptr);
}

bool RecordingDesktop::reveal(const QString& path)
{
    revealed.append(path);
    return true;
}

bool RecordingDesktop::open(const QString& fileOrUrl)
{
    opened.append(fileOrUrl);
    return true;
}

void RecordingDesktop::bringToFront(QWidget* window)
{
    raised << window;
    ++broughtToFront;
}
