// Where the busy window stands while a job runs, and when it goes.
#include "platform/busywindow.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "platform/windowsetup.h"
#include "tests/kit/busyscreen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

void showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Runs a command of the job that lasts until look has been called with the
// busy window it runs under (nullptr for none).
void runWhileLooking(const std::function<void(Platform::BusyWindow*)>& look)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString seen = dir.filePath("seen");
    QTimer::singleShot(0, [&] {
        look(dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget()));
        QFile(seen).open(QIODevice::WriteOnly);
    });
    EXPECT_EQ(Platform::runShell(
                  Platform::Chain::cut("until [ -e " + shq(seen) + " ]; do sleep 0.05; done"))
                  .exitCode,
              0);
}

// Counts the Show and Hide events of a window while it lives.
class EventCounter : public QObject {
public:
    explicit EventCounter(QWidget* window) { window->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        else if (event->type() == QEvent::Hide)
            ++hidden;
        return false;
    }

    int shown = 0;
    int hidden = 0;
};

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
    const Platform::BusyRuns scope("Install");
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        QRect busyFrame;
        runWhileLooking([&busyFrame](Platform::BusyWindow* busy) {
            if (busy)
                busyFrame = busy->frameGeometry();
        });
        ASSERT_FALSE(busyFrame.isEmpty()) << "no busy window during the run";
        EXPECT_FALSE(busyFrame.intersects(job.frameGeometry()));
        EXPECT_TRUE(available.contains(busyFrame));
    }
}

// Between two runs of a job, while the program works without the event loop,
// the busy window stays, with nothing to stop and no Stop: gone and back for
// each run, it would leave what it covered unpainted meanwhile, and an empty
// frame where the window manager maps it late. It names no command of the run
// that ended, on the screen as well, where nothing but the window itself
// paints it meanwhile. It goes once the event loop runs again.
TEST(BusyWindow, StaysBetweenTheRunsOfAJobUntilTheEventLoopRuns)
{
    QWidget job;
    Platform::setUpWindow(&job, {.title = "Job", .size = {300, 150}});
    showActive(&job);
    const Platform::BusyRuns scope("Install");
    Platform::BusyWindow* busy = nullptr;
    runWhileLooking([&busy](Platform::BusyWindow* shown) { busy = shown; });
    ASSERT_NE(busy, nullptr);
    EventCounter counter(busy);
    EXPECT_TRUE(busy->isVisible()) << "gone between the runs";
    const auto* stop = busy->findChild<QPushButton*>();
    ASSERT_NE(stop, nullptr);
    EXPECT_FALSE(stop->isEnabled()) << "a stop offered between the runs";
    EXPECT_FALSE(stop->isVisible()) << "a Stop that does nothing between the runs";
    EXPECT_FALSE(busy->text().contains("until")) << "names the run that ended";
    EXPECT_TRUE(shownAsItStands(busy)) << "the screen shows the run that ended";

    QString second;
    runWhileLooking([&second](Platform::BusyWindow* shown) {
        if (shown)
            second = shown->text();
    });
    EXPECT_TRUE(second.startsWith("Install\nuntil")) << second.toStdString();
    EXPECT_EQ(counter.shown, 0) << "shown anew for the second run";
    EXPECT_EQ(counter.hidden, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(busy->isVisible());
    EXPECT_EQ(counter.hidden, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A job's window with its buttons along the bottom, as the installers have them.
class JobWindow : public QWidget {
public:
    JobWindow(const QRect& place)
    {
        Platform::setUpWindow(this, {.title = "Job", .size = place.size()});
        move(place.topLeft());
        for (int i = 0; i < 3; ++i) {
            auto* button = new QPushButton(QString("Step %1").arg(i + 1), this);
            button->setGeometry(20 + i * 110, place.height() - 40, 100, 30);
            buttons << button;
        }
    }
    // Where a button is on the screen.
    QRect buttonOnScreen(int i) const
    {
        return QRect(buttons[i]->mapToGlobal(QPoint(0, 0)), buttons[i]->size());
    }
    QList<QPushButton*> buttons;
};

// The busy window of a long command text (a privileged chain, its lines
// wrapped) is placed at the size it keeps: whole on the screen and clear of
// the job window's buttons, also when the text is taller than the screen
// (then it scrolls).
TEST(BusyWindow, ALongCommandTextIsPlacedWholeOnTheScreenBesideTheJobWindow)
{
    const QString line = "cd '/usr/local/share/texmf' && /usr/bin/sudo /usr/bin/unzip -o "
                         "'/home/ann/Documents/kernwick-work-1234/family.zip' && ";
    for (const int lines : {8, 80}) {
        SCOPED_TRACE(lines);
        JobWindow job(QRect(80, 300, 560, 360));
        showActive(&job);
        const QRect available = job.screen()->availableGeometry();
        QStringList chain;
        for (int i = 0; i < lines; ++i)
            chain << line + QString::number(i);
        const Platform::BusyRuns scope("Running with administrator rights:\n" + chain.join('\n'));
        QRect busyFrame;
        runWhileLooking([&busyFrame](Platform::BusyWindow* busy) {
            // The layout's pending work done, as the event loop would.
            QCoreApplication::sendPostedEvents();
            if (busy)
                busyFrame = busy->frameGeometry();
        });
        ASSERT_FALSE(busyFrame.isEmpty()) << "no busy window during the run";
        EXPECT_TRUE(available.contains(busyFrame))
            << busyFrame.x() << "," << busyFrame.y() << " " << busyFrame.width() << "x"
            << busyFrame.height();
        for (int i = 0; i < job.buttons.size(); ++i)
            EXPECT_FALSE(busyFrame.intersects(job.buttonOnScreen(i))) << "covers button " << i;
        QCoreApplication::processEvents();
    }
}

// On a 1280 x 800 screen, a job window nearly as tall as the screen with too
// little room on either side for the busy window's usual width: the busy window
// narrows to stand beside it all the same, clear of the window and its
// buttons. Where the usual width finds room, it keeps it.
TEST(BusyWindow, NarrowsWhereItsUsualWidthWouldCoverTheJobWindow)
{
    const struct {
        const char* what;
        QRect job;
        bool narrow;
    } cases[] = {
        {"room to the right", QRect(80, 300, 560, 360), false},
        {"380 pixels to the left, 340 to the right", QRect(380, 30, 560, 720), true},
        {"330 pixels to the left, 20 to the right", QRect(330, 30, 930, 720), true},
    };
    int usualWidth = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JobWindow job(c.job);
        showActive(&job);
        const QRect available = job.screen()->availableGeometry();
        ASSERT_EQ(available.size(), QSize(1280, 800));
        const Platform::BusyRuns scope("Install");
        QRect busyFrame;
        runWhileLooking([&busyFrame](Platform::BusyWindow* busy) {
            QCoreApplication::sendPostedEvents();
            if (busy)
                busyFrame = busy->frameGeometry();
        });
        ASSERT_FALSE(busyFrame.isEmpty()) << "no busy window during the run";
        EXPECT_TRUE(available.contains(busyFrame));
        EXPECT_FALSE(busyFrame.intersects(job.frameGeometry()))
            << busyFrame.x() << "," << busyFrame.y() << " " << busyFrame.width() << "x"
            << busyFrame.height();
        for (int i = 0; i < job.buttons.size(); ++i)
            EXPECT_FALSE(busyFrame.intersects(job.buttonOnScreen(i))) << "covers button " << i;
        if (!c.narrow)
            usualWidth = busyFrame.width();
        else
            EXPECT_LT(busyFrame.width(), usualWidth) << "no narrower than where it had room";
        QCoreApplication::processEvents();
    }
}

// The window manager's close (its close box, Alt+F4) during a wait leaves the
// busy window where it is: gone, it would hand the input back to windows
// while the job runs on.
TEST(BusyWindow, ACloseDuringAWaitLeavesItShown)
{
    QWidget job;
    Platform::setUpWindow(&job, {.title = "Job", .size = {300, 150}});
    showActive(&job);
    const Platform::BusyRuns scope("Install");
    bool shownAfterClose = false;
    QWidget* modalAfterClose = nullptr;
    runWhileLooking([&](Platform::BusyWindow* busy) {
        ASSERT_NE(busy, nullptr);
        busy->windowHandle()->close();
        QCoreApplication::sendPostedEvents();
        shownAfterClose = busy->isVisible();
        modalAfterClose = QApplication::activeModalWidget();
    });
    EXPECT_TRUE(shownAfterClose);
    EXPECT_NE(modalAfterClose, nullptr);
    QCoreApplication::processEvents();
}

// A short text after a long one that scrolled gets the small window it gets
// on its own again, without a scroll bar: the size of one wait is no floor
// for the next.
TEST(BusyWindow, AShortTextAfterALongOneGetsASmallWindowAgain)
{
    JobWindow job(QRect(80, 300, 560, 360));
    showActive(&job);
    QStringList longText;
    for (int i = 0; i < 80; ++i)
        longText << "cd '/usr/local/share/texmf' && /usr/bin/sudo /usr/bin/mktexlsr " +
                        QString::number(i);
    struct Seen {
        QSize size;
        bool scrolls = false;
    };
    const auto wait = [](const QString& what) {
        Seen seen;
        const Platform::BusyRuns scope(what);
        runWhileLooking([&seen](Platform::BusyWindow* busy) {
            QCoreApplication::sendPostedEvents();
            if (!busy)
                return;
            seen.size = busy->size();
            seen.scrolls = busy->findChild<QScrollArea*>()->verticalScrollBar()->isVisible();
        });
        QCoreApplication::processEvents();
        return seen;
    };
    const Seen shortFirst = wait("Install");
    ASSERT_FALSE(shortFirst.size.isEmpty()) << "no busy window during the run";
    EXPECT_FALSE(shortFirst.scrolls);
    EXPECT_TRUE(wait("Install\n" + longText.join('\n')).scrolls);
    const Seen shortAfter = wait("Install");
    EXPECT_EQ(shortAfter.size, shortFirst.size);
    EXPECT_FALSE(shortAfter.scrolls);
}
