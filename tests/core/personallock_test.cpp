// The chains run with the user's own rights that write the user's trees hold
// their lock, as the hand-overs hold the system trees'.
#include "core/bprefs.h"
#include "core/shell.h"
#include "platform/shq.h"
#include "platform/treelock.h"
#include "tests/kit/eventwait.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace Module1;

// While another job holds the lock of the user's trees, a chain that asks for
// no administrator rights runs none of its steps, and the user is told that
// commands started before still run; once that job has ended, it runs.
TEST(PersonalLock, AChainRunAsTheUserWaitsForNoOtherJob)
{
    TexSandbox sandbox(false);
    ScriptedUi ui;
    RecordingPrivileged privileged;
    BPrefs::setValue("sudo", 0);
    const QString userVar = qEnvironmentVariable("TEXMFVAR");
    ASSERT_FALSE(userVar.isEmpty());
    Platform::setVariableTrees(sandbox.texmfsysvar(), userVar);
    const QString lockFile = Platform::treeLockFile(Platform::TreeWriter::User);
    ASSERT_TRUE(QDir().mkpath(userVar));
    const QString held = sandbox.root() + "/held";
    const QString release = sandbox.root() + "/release";

    QProcess other;
    other.setStandardInputFile(QProcess::nullDevice());
    other.start("/usr/bin/flock",
                {"-n", lockFile, "/bin/sh", "-c",
                 ": > " + shq(held) + "; until [ -e " + shq(release) + " ]; do sleep 0.02; done"});
    ASSERT_TRUE(waitForEvent([&held] { return QFileInfo::exists(held); }));
    const Platform::Chain chain = Platform::Chain::cut("echo ran >> ~/ran");
    const HandOverResult refused = sudoHandOver(chain);
    EXPECT_EQ(refused.outcome, HandOver::AnotherRuns);
    const QString anotherRuns = "The commands were not run: commands started before still run. "
                                "Try again once they have ended.";
    EXPECT_EQ(ui.texts, QStringList{anotherRuns});
    EXPECT_FALSE(QFileInfo::exists(sandbox.home() + "/ran"));
    // So does a job the program runs itself that writes the trees (a step
    // that is not cut); a query runs all the same.
    ui.texts.clear();
    const QString written = shq(sandbox.home() + "/written");
    EXPECT_FALSE(shellRun(Platform::Chain::toEnd("echo x >> " + written), true).ok());
    EXPECT_EQ(ui.texts, QStringList{anotherRuns});
    EXPECT_FALSE(QFileInfo::exists(sandbox.home() + "/written"));
    EXPECT_EQ(shellRun(Platform::Chain::cut("echo asked"), true).answer(), "asked");

    QFile(release).open(QIODevice::WriteOnly);
    other.waitForFinished(-1);
    ui.texts.clear();
    const HandOverResult ran = sudoHandOver(chain);
    EXPECT_EQ(ran.outcome, HandOver::Ran);
    EXPECT_TRUE(ui.texts.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(sandbox.home() + "/ran"));
    EXPECT_TRUE(shellRun(Platform::Chain::toEnd("echo x >> " + written), true).ok());
    EXPECT_TRUE(QFileInfo::exists(sandbox.home() + "/written"));
    EXPECT_TRUE(privileged.calls.isEmpty());

    Platform::setVariableTrees({}, {});
    BPrefs::resetForTesting();
}
