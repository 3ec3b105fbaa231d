// What a terminal's chain writes, and what becomes of it when the terminal
// goes: the steps that run to their end must not fail for a terminal that has
// hung up under them, and what they wrote stays where the program reads it.
#include "platform/privileged.h"
#include "platform/shq.h"
#include "platform/treelock.h"
#include "tests/kit/eventwait.h"
#include "tests/kit/faketerminal.h"
#include "tests/kit/otherjob.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/treelocks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

using Platform::Chain;
using Platform::StopRule;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A window killed while the first step of a committed chain runs: the
// terminal hangs up under the commands, which write on (into the program's
// copy of their output) and run to their end, so that the map the first
// step put in place is in pdftex.map.
TEST(TerminalHangUp, ACommittedChainRunsToItsEndOnceItsTerminalIsKilled)
{
    TexSandbox sandbox;
    const VariableTrees trees(sandbox.texmfsysvar(), sandbox.root() + "/home/texmf-var");
    FakeTerminal terminal(FakeTerminal::Closing::Killed);
    const QString staged =
        sandbox.writeFile("staged/kwhangup.map", "kwhangupr KwHangup-Regular <kwhangupr.pfb\n");
    const QString mapFolder = sandbox.texmflocal() + "/fonts/map/dvips/kwhangup";
    const QString held = sandbox.root() + "/held";
    const QString release = sandbox.root() + "/release";
    Chain chain{{"mkdir -p " + shq(mapFolder) + " && mv " + shq(staged) + ' ' + shq(mapFolder) +
                     " && : > " + shq(held) + " && until [ -e " + shq(release) +
                     " ]; do sleep 0.02; done && echo placed",
                 StopRule::Commits}};
    chain.andThen(Chain::toEnd("mktexlsr " + shq(sandbox.texmflocal())))
        .andThen(Chain::toEnd("updmap-sys --enable Map=kwhangup.map"))
        .andThen(Chain::toEnd("echo enabled"));

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!QFileInfo::exists(held) || QFileInfo::exists(release))
            return;
        terminal.killWindow();
        ASSERT_TRUE(waitForEvent([&terminal] { return !terminal.windowOpen(); }));
        QFile(release).open(QIODevice::WriteOnly);
    });
    watch.start(20);
    const HandOverResult result = Privileged::instance().terminal(chain);
    watch.stop();

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.outcome, HandOver::Stopped);
    EXPECT_TRUE(result.closedTerminal);
    EXPECT_TRUE(result.stop.committed);
    EXPECT_TRUE(result.output.contains("placed\n")) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("enabled\n")) << result.output.toStdString();
    const QString pdftexMap = sandbox.texmfsysvar() + "/fonts/map/pdftex/updmap/pdftex.map";
    EXPECT_TRUE(readFile(pdftexMap).contains("KwHangup-Regular"));
}

// A chain that the lock keeps from running says why in its terminal, where
// the user looks, and runs nothing.
TEST(TerminalHangUp, AChainTheLockRefusesSaysWhyInItsTerminal)
{
    const struct {
        const char* name;
        bool held; // another job holds the lock; else its folder is everybody's
        HandOver outcome;
        QString why; // after the folder
    } cases[] = {
        {"held", true, HandOver::AnotherRuns,
         "Another job writes these trees now: no command was run."},
        {"unsafe", false, HandOver::NoLock, "): no command was run."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTerminal terminal;
        QTemporaryDir work;
        const QString userVar = work.filePath("home/texmf-var");
        ASSERT_TRUE(QDir().mkpath(userVar));
        const VariableTrees trees(work.filePath("sys/texmf-var"), userVar);
        std::optional<OtherJob> other;
        if (c.held)
            other.emplace(Platform::treeLockFile(Platform::TreeWriter::User));
        else
            QFile::setPermissions(userVar, QFileDevice::Permissions(0x7777));
        const QString out = work.filePath("out");
        // A step that runs to its end writes the trees.
        const HandOverResult result =
            Privileged::instance().terminal(Chain::toEnd("echo ran > " + shq(out)));
        EXPECT_EQ(result.outcome, c.outcome);
        const QString why = c.held ? c.why
                                   : "The lock of these trees is not taken in a folder that other "
                                     "users may write to (" +
                                         userVar + c.why;
        EXPECT_TRUE(result.output.contains(why)) << result.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}
