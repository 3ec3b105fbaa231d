#include "platform/columnfit.h"

#include <gtest/gtest.h>

TEST(FitColumns, SharesTheWidthByPercentagesAndTexts)
{
    const struct {
        const char* name;
        QList<int> needed;
        QList<double> percents;
        int available;
        QList<int> expected;
    } cases[] = {
        {"every text fits its share: the percentages hold",
         {20, 100, 10},
         {10, 70, 20},
         500,
         {50, 350, 100}},
        {"nothing measured yet", {0, 0}, {80, 20}, 333, {266, 67}},
        // Column 0 needs 40 more; columns 1 (spare 250) and 2 (spare 50)
        // give it in proportion: 40 * 250/300 and 40 * 50/300.
        {"a narrow column takes room from those that spare it",
         {90, 100, 50},
         {10, 70, 20},
         500,
         {90, 317, 93}},
        {"exactly the room there is", {100, 300, 100}, {10, 70, 20}, 500, {100, 300, 100}},
        // 1000 needed in 500: column 0 fits its share (50) and keeps 40; the
        // others share 460 by 70:20.
        {"too narrow: the columns that fit keep what they need",
         {40, 700, 260},
         {10, 70, 20},
         500,
         {40, 358, 102}},
        // Shares 50/350/100: column 2 fits (80), then of 420 left column 0
        // gets 52.5 (needs 300) and column 1 367.5 (needs 400).
        {"too narrow: the others are cut by their percentages",
         {300, 400, 80},
         {10, 70, 20},
         500,
         {53, 367, 80}},
        {"one column takes the whole width", {900}, {100}, 640, {640}},
        {"percentages that weigh nothing share equally", {10, 10}, {0, 0}, 100, {50, 50}},
        {"no room", {10, 20}, {50, 50}, 0, {0, 0}},
        {"no columns", {}, {}, 300, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<int> widths = Platform::fitColumns(c.needed, c.percents, c.available);
        EXPECT_EQ(widths, c.expected);
    }
}
