/*
 * Drives one shown panel through setValue, a tab click and a resize, checking which page is
 * visible and counting the change signals as it goes.
 */
#include "platform/tabpanel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

TEST(TabPanel, ShowsOnlyTheSelectedPageOverTheWholePanel)
{
    TabPanel panel({"Current Setup", "Map", "Install"});
    panel.resize(727, 550);
    // A child of a hidden parent reports isVisible() as false, so visiblePages() would be empty
    // without this.
    panel.show();
    QSignalSpy changes(&panel, &TabPanel::valueChanged);

    auto visiblePages = [&] {
        QList<int> visible;
        for (int i = 0; i < panel.count(); ++i) {
            if (panel.page(i)->isVisible())
                visible.append(i);
        }
        return visible;
    };
    EXPECT_EQ(panel.count(), 3);
    EXPECT_EQ(panel.value(), 0);
    EXPECT_EQ(visiblePages(), QList<int>{0});
    EXPECT_EQ(panel.page(3), nullptr);

    panel.setValue(2);
    EXPECT_EQ(panel.value(), 2);
    EXPECT_EQ(visiblePages(), QList<int>{2});
    // Selecting the current page again must emit nothing: the count stays 1.
    panel.setValue(2);
    EXPECT_EQ(changes.count(), 1);

    // A click on a tab: the bar lies over the pages and takes it.
    const QRect tab = panel.tabBar()->tabRect(1);
    QTest::mouseClick(panel.tabBar(), Qt::LeftButton, {}, tab.center());
    EXPECT_EQ(panel.value(), 1);
    EXPECT_EQ(visiblePages(), QList<int>{1});
    // Fatal, since at(1) below needs a second signal.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1).at(0).toInt(), 1);
    EXPECT_EQ(panel.childAt(panel.tabBar()->mapTo(&panel, tab.center())), panel.tabBar());

    panel.resize(800, 600);
    // Hidden pages must follow the resize too; only page 1 is visible here.
    for (int i = 0; i < panel.count(); ++i)
        EXPECT_EQ(panel.page(i)->geometry(), QRect(0, 0, 800, 600));
}
