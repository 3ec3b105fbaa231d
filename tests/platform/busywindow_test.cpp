// Where the busy window stands while a job runs.
#include "platform/busywindow.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "platform/windowsetup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

void showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

} // namespace

// Beside the window the job was started from, at each run of the job, and not
// over it: on the screen's middle, where that window opens, it would hide the
// window's content for as long as the job runs. The job starts right after a
// question in front of that window was answered, before the window system has
// handed the activation back.
TEST(BusyWindow, StandsBesideTheWindowTheJobWasStartedFrom)
{
    QWidget job;
    Platform::setUpWindow(&job, {.title = "Job", .size = {300, 150}});
    showActive(&job);
    QWidget question;
    Platform::setUpWindow(&question, {.title = "Question", .size = {200, 100}});
    showActive(&question);
    question.hide();
    const QRect available = job.screen()->availableGeometry();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Platform::BusyRuns scope("Install");
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const QString seen = dir.filePath(QString::number(run));
        QRect busyFrame;
        QTimer::singleShot(0, [&] {
            if (auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget()))
                busyFrame = busy->frameGeometry();
            QFile(seen).open(QIODevice::WriteOnly);
        });
        // The run lasts until its busy window has been looked at.
        const auto result =
            Platform::runShell("until [ -e " + shq(seen) + " ]; do sleep 0.05; done");
        EXPECT_EQ(result.exitCode, 0);
        ASSERT_FALSE(busyFrame.isEmpty()) << "no busy window during the run";
        EXPECT_FALSE(busyFrame.intersects(job.frameGeometry()));
        EXPECT_TRUE(available.contains(busyFrame));
    }
}
