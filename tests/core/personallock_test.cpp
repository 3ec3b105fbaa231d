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

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A TEXMFVAR that other users may write to holds no lock: the job runs
// nothing and the user is told which folder it is, whose, its modes and what
// makes it safe. One that only the owner's private group may write to (umask
// 002 where each user has a group of their own) is the owner's alone.
TEST(PersonalLock, AFolderOthersMayWriteToIsNamedWithHowToMakeItSafe)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the folder root's group";
    const group* rootGroup = ::getgrgid(0);
    if (!rootGroup || rootGroup->gr_mem[0])
        GTEST_SKIP() << "root's group has members here";
    TexSandbox sandbox(false);
    ScriptedUi ui;
    RecordingPrivileged privileged;
    BPrefs::setValue("sudo", 0);
    const QString userVar = qEnvironmentVariable("TEXMFVAR");
    ASSERT_TRUE(QDir().mkpath(userVar));
    Platform::setVariableTrees(sandbox.texmfsysvar(), userVar);
    const QByteArray folder = QFile::encodeName(userVar);
    ASSERT_EQ(::chown(folder.constData(), 0, 0), 0);
    const QString written = sandbox.home() + "/written";
    const Platform::Chain chain = Platform::Chain::toEnd("echo x >> " + shq(written));

    ASSERT_EQ(::chmod(folder.constData(), 0777), 0);
    EXPECT_EQ(sudoHandOver(chain).outcome, HandOver::NoLock);
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts.first().startsWith(
        "The commands were not run: the lock that keeps two jobs from writing the same trees at "
        "once is not taken in a folder that other users may write to. "));
    EXPECT_TRUE(ui.texts.first().contains(userVar)) << ui.texts.first().toStdString();
    EXPECT_TRUE(ui.texts.first().contains("rwxrwxrwx")) << ui.texts.first().toStdString();
    EXPECT_TRUE(ui.texts.first().contains("chmod g-w,o-w " + shq(userVar)))
        << ui.texts.first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(written));

    ui.texts.clear();
    ASSERT_EQ(::chmod(folder.constData(), 0775), 0);
    EXPECT_EQ(sudoHandOver(chain).outcome, HandOver::Ran);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("\n").toStdString();
    EXPECT_TRUE(QFileInfo::exists(written));

    Platform::setVariableTrees({}, {});
    BPrefs::resetForTesting();
}
