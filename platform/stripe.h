#pragma once
// The row stripes of every list in the program: even rows (row 0 included)
// pale lavender, odd rows white.
#include <QStyledItemDelegate>

class QAbstractItemView;
class QPainter;
class QRect;

namespace Module1 {

// Fills rect with the colour of the row's parity.
void stripe(QPainter& painter, const QRect& rect, int row);

} // namespace Module1

// Paints the row's stripe under each cell, then the cell as usual (text,
// selection highlight, focus).
class StripeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Gives view a stripe delegate that it owns.
    static void install(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// Stripes as above for a table of adjustments: the first column (the labels)
// cannot be edited, the others take whole numbers only.
class AdjustmentDelegate : public StripeDelegate {
public:
    using StripeDelegate::StripeDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};
