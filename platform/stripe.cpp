/*
 * Fills a cell's stripe before the standard delegate draws over it, and chooses per column whether
 * an editor opens and what it accepts.
 */
#include "platform/stripe.h"

#include <QAbstractItemView>
#include <QColor>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace Module1 {

void stripe(QPainter& painter, const QRect& rect, int row)
{
    static const QColor lavender(234, 234, 255);
    painter.fillRect(rect, row % 2 == 0 ? lavender : QColor(Qt::white));
}

} // namespace Module1

void StripeDelegate::install(QAbstractItemView* view)
{
    // A view does not own the delegate set on it, so the parent passed here is what deletes it.
    view->setItemDelegate(new StripeDelegate(view));
}

void StripeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    Module1::stripe(*painter, option.rect, index.row());
    QStyledItemDelegate::paint(painter, option, index);
}

QWidget* AdjustmentDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    if (index.column() == 0)
        return nullptr;
    QWidget* editor = StripeDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // The validator matches the whole text: "-123456" passes and a seventh digit is refused,
        // while an empty text or a lone "-" also counts as complete.
        static const QRegularExpression integer(u"-?\\d{0,6}"_s);
        line->setValidator(new QRegularExpressionValidator(integer, line));
    }
    return editor;
}
