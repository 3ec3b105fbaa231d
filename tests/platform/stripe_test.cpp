// The row stripes: the colour depends only on the row number, and the delegate
// paints the cell's text and selection over the stripe.
#include "platform/listbox.h"
#include "platform/stripe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

const QColor kLavender(234, 234, 255);
const QColor kWhite(255, 255, 255);

TEST(Stripe, ColourByRowParity)
{
    const struct {
        int row;
        QColor colour;
    } cases[] = {{0, kLavender}, {1, kWhite}, {2, kLavender}, {3, kWhite}, {1001, kWhite}};
    for (const auto& c : cases) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            Module1::stripe(painter, image.rect(), c.row);
        }
        // The whole surface, corners included.
        EXPECT_EQ(image.pixelColor(0, 0), c.colour) << c.row;
        EXPECT_EQ(image.pixelColor(39, 19), c.colour) << c.row;
    }
}

TEST(Stripe, PaintsOnlyTheGivenRectangle)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        Module1::stripe(painter, QRect(0, 20, 40, 20), 0);
    }
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(5, 25), kLavender);
}

// Renders a striped list of three rows and reads the colour at the right end of
// each row, away from the text.
class StripedList : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.resize(200, 120);
        list.setPalette(QPalette(Qt::white));
        StripeDelegate::install(&list);
        for (const char* text : {"a", "b", "c"})
            list.addRow(text);
        list.show();
        QApplication::processEvents();
        // The style tints the current row of a focused list, as it marks a
        // selected one: the stripes are read with no current row.
        list.setCurrentIndex(QModelIndex());
        QApplication::processEvents();
    }
    QColor rowColour(int row)
    {
        const QRect cell = list.visualItemRect(list.topLevelItem(row));
        const QImage image = list.viewport()->grab().toImage();
        return image.pixelColor(cell.right() - 20, cell.center().y());
    }
    ListBox list;
};

TEST_F(StripedList, RowsAlternateFromLavender)
{
    EXPECT_EQ(rowColour(0), kLavender);
    EXPECT_EQ(rowColour(1), kWhite);
    EXPECT_EQ(rowColour(2), kLavender);
}

TEST_F(StripedList, SelectedRowStaysHighlighted)
{
    list.setCurrentItem(list.topLevelItem(1));
    QApplication::processEvents();
    const QColor selected = rowColour(1);
    EXPECT_NE(selected, kWhite);
    EXPECT_NE(selected, kLavender);
    EXPECT_EQ(rowColour(2), kLavender);
}

} // namespace
