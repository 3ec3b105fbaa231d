#include "platform/stripe.h"

#include <QAbstractItemView>
#include <QColor>
#include <QPainter>

namespace Module1 {

void stripe(QPainter& painter, const QRect& rect, int row)
{
    static const QColor lavender(234, 234, 255);
    painter.fillRect(rect, row % 2 == 0 ? lavender : QColor(Qt::white));
}

} // namespace Module1

void StripeDelegate::install(QAbstractItemView* view)
{
    view->setItemDelegate(new StripeDelegate(view));
}

void StripeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    Module1::stripe(*painter, option.rect, index.row());
    QStyledItemDelegate::paint(painter, option, index);
}
