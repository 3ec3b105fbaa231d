#include "tests/kit/recorders.h"

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tests/kit/eventwait.h"
#include "tests/kit/sandboxcommands.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

RecordingPrivileged::RecordingPrivileged(bool runCommands) : runCommands(runCommands)
{
    Privileged::setInstance(this);
}

RecordingPrivileged::~RecordingPrivileged()
{
    Privileged::setInstance(nullptr);
}

namespace {

// For a script with a bare mktexlsr: while it lives, the file databases
// (TEXMFDBS) are the sandbox's own trees alone, so that mktexlsr rebuilds
// those; the trees outside, no longer databases, are searched on disk
// ("!!" dropped from their TEXMF entries) and still found.
class SandboxFileDatabases {
public:
    explicit SandboxFileDatabases(const QString& root)
    {
        const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        QStringList inside;
        for (const QString& tree : lsRTreesNow()) {
            if (QFileInfo(tree).canonicalFilePath().startsWith(canonicalRoot + u'/'))
                inside << tree;
        }
        const QString texmf = TexSandbox::kpsewhich({QStringLiteral("-var-value=TEXMF")});
        static const QRegularExpression databaseOnly(QStringLiteral("!!([^,{}:;]+)"));
        QString searched;
        qsizetype at = 0;
        for (auto it = databaseOnly.globalMatch(texmf); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            searched += texmf.mid(at, m.capturedStart() - at);
            searched += inside.contains(m.captured(1)) ? m.captured(0) : m.captured(1);
            at = m.capturedEnd();
        }
        searched += texmf.mid(at);
        set("TEXMFDBS", inside.join(u':'));
        set("TEXMF", searched);
    }
    ~SandboxFileDatabases()
    {
        for (const auto& [name, value] : std::as_const(m_saved)) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    SandboxFileDatabases(const SandboxFileDatabases&) = delete;
    SandboxFileDatabases& operator=(const SandboxFileDatabases&) = delete;

    // The folders a bare mktexlsr rebuilds now.
    QStringList trees() const { return lsRTreesNow(); }

private:
    static QStringList lsRTreesNow()
    {
        return TexSandbox::kpsewhich({QStringLiteral("--show-path=ls-R")})
            .split(u':', Qt::SkipEmptyParts);
    }
    void set(const char* name, const QString& value)
    {
        m_saved.append({name, qEnvironmentVariableIsSet(name)
                                  ? std::optional<QByteArray>(qgetenv(name))
                                  : std::nullopt});
        qputenv(name, value.toLocal8Bit());
    }

    QList<QPair<const char*, std::optional<QByteArray>>> m_saved;
};

} // namespace

// Records the hand-over; with runCommands runs the script that the system
// implementation would run, with /bin/sh and the test's own rights, in the
// sandbox's root folder, once it was checked to stay inside the sandbox (see
// sandboxcommands.cpp). A refused script fails the test and runs not at all.
static HandOverResult handOver(RecordingPrivileged& recorder, bool terminal,
                               const Platform::Chain& chain)
{
    const QString commandText = chain.texts().join(u'\t');
    recorder.calls.append({terminal, commandText, chain});
    if (recorder.outcome == HandOver::Dismissed)
        return {126, recorder.outcome};
    if (recorder.outcome != HandOver::Ran)
        return {127, recorder.outcome};
    if (recorder.whileAuthenticating)
        recorder.whileAuthenticating();
    if (!recorder.runCommands)
        return {};
    const TexSandbox* sandbox = TexSandbox::current();
    if (!sandbox) {
        ADD_FAILURE() << "privileged commands run outside a TexSandbox: \""
                      << commandText.toStdString() << "\"";
        return {1, HandOver::Ran};
    }
    const Platform::Chain expanded = Platform::privilegedChain(chain, Platform::homeFolder());
    const QString script = expanded.shellText();
    const QString root = sandbox->root();
    std::optional<SandboxFileDatabases> databases;
    if (runsBareMktexlsr(script, root))
        databases.emplace(root);
    const QStringList lsRTrees = databases ? databases->trees() : QStringList();
    const QString refusal = outsideSandbox(script, root, lsRTrees);
    if (!refusal.isEmpty()) {
        ADD_FAILURE() << "refused to run privileged commands that leave the sandbox ("
                      << refusal.toStdString() << "): \"" << commandText.toStdString() << "\"";
        return {1, HandOver::Ran};
    }
    // As a chain that the busy window's Stop ends as the system
    // implementation's does, within the kit's bound: commands that wait for
    // good (root's read of a FIFO, say) fail the test in time, with what
    // they wrote, and are ended.
    const Platform::BusyRuns busy(terminal ? "Waiting for the commands in the terminal window:"
                                           : "Running with administrator rights:");
    const Platform::ProcessResult run =
        Platform::runShell(expanded.mapped([&root](const QString& text) {
            return "cd " + shq(root) + " || exit\n" + text;
        }),
                           eventWaitMs());
    if (run.timedOut)
        failEventWait("the privileged commands to end (they were ended; their output: \"" +
                          run.output.toStdString() + "\"; the commands: \"" +
                          commandText.toStdString() + "\")",
                      waitSite(__FILE__, __LINE__));
    // The links it made, as the next command would meet them.
    if (const QString after = outsideSandbox(script, root, lsRTrees); !after.isEmpty())
        ADD_FAILURE() << "privileged commands left the sandbox open (" << after.toStdString()
                      << "): \"" << commandText.toStdString() << "\"";
    if (run.stopped)
        return {run.exitCode, HandOver::Stopped, {}, run.stop};
    return {run.exitCode, HandOver::Ran};
}

HandOverResult RecordingPrivileged::run(const Platform::Chain& chain)
{
    return handOver(*this, false, chain);
}

HandOverResult RecordingPrivileged::terminal(const Platform::Chain& chain)
{
    return handOver(*this, true, chain);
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
