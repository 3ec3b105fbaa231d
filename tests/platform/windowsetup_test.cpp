#include "platform/windowsetup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>

#include <optional>

TEST(SetUpWindow, GivesTheFrameTitleAndSizeAskedFor)
{
    using Platform::WindowSetup;
    const struct {
        WindowSetup setup;
        Qt::WindowType type;
        bool closeBox, minimiseBox;
        QSize minimum, maximum;
    } cases[] = {
        {{.title = "Document", .size = {600, 400}},
         Qt::Window,
         true,
         true,
         {64, 64},
         {32000, 32000}},
        {{.title = "No close box", .size = {751, 640}, .closeBox = false},
         Qt::Window,
         false,
         true,
         {64, 64},
         {32000, 32000}},
        {{.title = "Fixed dialog", .size = {544, 251}, .resizable = false, .dialog = true},
         Qt::Dialog,
         true,
         true,
         {544, 251},
         {544, 251}},
        {{.size = {449, 204}, .resizable = false, .minimiseBox = false},
         Qt::Window,
         true,
         false,
         {449, 204},
         {449, 204}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup.title.toStdString());
        QDialog window;
        Platform::setUpWindow(&window, c.setup);
        const Qt::WindowFlags flags = window.windowFlags();
        EXPECT_EQ(window.windowType(), c.type);
        EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), c.closeBox);
        EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), c.minimiseBox);
        // No window has a zoom box, whatever Qt would add by default.
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(window.windowTitle(), c.setup.title);
        EXPECT_EQ(window.size(), c.setup.size);
        EXPECT_EQ(window.minimumSize(), c.minimum);
        EXPECT_EQ(window.maximumSize(), c.maximum);
    }
}

TEST(SetUpWindow, LeavesATitleGivenEarlierWhenItHasNone)
{
    QDialog window;
    window.setWindowTitle("Titled by its opener");
    Platform::setUpWindow(&window, {.size = {449, 204}, .resizable = false});
    EXPECT_EQ(window.windowTitle(), "Titled by its opener");
}

TEST(OnActivation, RunsTheHandlerOnActivationAndOnShowingWhenAsked)
{
    // Counts after show() (before the window system activates the window),
    // after the activation, and after a second show.
    const struct {
        Platform::ActivateOn when;
        int shown, activated, shownAgain;
    } cases[] = {
        {Platform::ActivateOn::ShowOrActivation, 1, 2, 4},
        {Platform::ActivateOn::Activation, 0, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.when));
        QDialog window;
        int calls = 0;
        Platform::onActivation(&window, c.when, [&calls] { ++calls; });

        window.show();
        EXPECT_EQ(calls, c.shown);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_EQ(calls, c.activated);

        // Losing the activation to another window does not count.
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        EXPECT_EQ(calls, c.activated);

        other.hide();
        window.hide();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_EQ(calls, c.shownAgain);
    }
}

// A window is fitted on its screen each time it is shown: no larger than the
// available geometry, its place kept while that lies on the screen, a window
// placed nowhere centred, one placed off the screen brought back.
TEST(SetUpWindow, ShowsTheWindowWithinTheAvailableGeometry)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint centre = available.center();
    const QSize tall(500, available.height() + 300);
    const struct {
        const char* name;
        QSize size;
        std::optional<QPoint> place;         // where it was before it is shown
        std::optional<QPoint> expectedPlace; // none: anywhere within
        bool centred;
    } cases[] = {
        {"placed nowhere", {400, 300}, {}, {}, true},
        {"kept place", {400, 300}, QPoint(100, 120), QPoint(100, 120), false},
        {"placed off the screen", {400, 300}, QPoint(available.right() + 500, 40), {}, false},
        {"partly below the screen", {400, 300}, QPoint(60, available.bottom() - 100), {}, false},
        {"taller than the screen", tall, {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        Platform::setUpWindow(&window, {.title = "Fit", .size = c.size});
        if (c.place)
            window.move(*c.place);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(available.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        if (c.expectedPlace) {
            EXPECT_EQ(window.pos(), *c.expectedPlace);
        }
        if (c.centred) {
            EXPECT_LE((frame.center() - centre).manhattanLength(), 2);
        }
        if (c.size.height() <= available.height() / 2) {
            EXPECT_EQ(window.size(), c.size);
        }

        // Moved off the screen while hidden, it comes back when shown again.
        window.hide();
        window.move(-3000, -3000);
        window.show();
        EXPECT_TRUE(available.contains(window.frameGeometry()));
    }
}

// A window placed beside another goes below it, else above, right or left of
// it, whichever leaves it uncovered first; where none does, the place that
// covers the least of it. It always lies on the screen.
TEST(PlaceBeside, CoversAsLittleOfTheOtherWindowAsTheScreenAllows)
{
    const QRect screen(0, 0, 1280, 1024);
    const struct {
        const char* name;
        QRect available;
        QRect keepClear;
        QSize size;
        QPoint expected;
    } cases[] = {
        {"room below", screen, {340, 312, 600, 400}, {482, 130}, {399, 712}},
        {"room above only", screen, {340, 700, 600, 300}, {482, 130}, {399, 570}},
        {"room on the right only", screen, {0, 100, 600, 824}, {482, 316}, {600, 354}},
        {"room on the left only", screen, {700, 0, 580, 1024}, {482, 130}, {218, 447}},
        {"no room: the bottom strip", screen, {0, 0, 1280, 1000}, {482, 130}, {399, 894}},
        {"above, under a panel at the top",
         {0, 30, 1280, 994},
         {0, 120, 1280, 904},
         {482, 130},
         {399, 30}},
        {"larger than the screen", {0, 0, 400, 300}, {50, 50, 200, 100}, {482, 316}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint place = Platform::placeBeside(c.available, c.keepClear, c.size);
        EXPECT_EQ(place, c.expected) << place.x() << "," << place.y();
    }
}
