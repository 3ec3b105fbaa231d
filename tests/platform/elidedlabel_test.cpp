#include "platform/elidedlabel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

// A path that fits shows whole, without a tool tip; too long for the label,
// it is cut in the middle, keeps its beginning and its file name, and shows
// whole in the tool tip.
TEST(ElidedLabel, CutsALongPathInTheMiddleAndShowsItWholeInTheToolTip)
{
    const QString path = "Report will be saved in /home/someone/Documents/Fonts/Personal "
                         "collection/dups1234.txt";
    ElidedLabel label(path);
    label.resize(label.fontMetrics().horizontalAdvance(path) + 10, 20);
    label.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), label.mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(label.shownText(), path);
    QApplication::sendEvent(&label, &help);
    EXPECT_FALSE(QToolTip::isVisible());

    label.resize(200, 20);
    const QString shown = label.shownText();
    EXPECT_EQ(label.text(), path);
    EXPECT_TRUE(shown.startsWith("Report")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("dups1234.txt")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), label.contentsRect().width());
    QApplication::sendEvent(&label, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), path);
}
