/*
 * A flat list of rows whose column widths follow from percentages, the measured texts and the
 * visible width. Changes to rows, headings, font or style mark the measurements stale and queue
 * one new fit, while a resize of the viewport fits at once from the cached measurements. Mouse and
 * menu events are passed on as signals with row and column or menu action. Cell edits are reported
 * only when they come from an editor.
 */
#include "platform/listbox.h"

#include "platform/columnfit.h"
#include "platform/contextmenu.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

ListBox::ListBox(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Cells are mostly paths: cut in the middle, whole in the tool tip.
    setTextElideMode(Qt::ElideMiddle);
    setHeaderHidden(true);
    setColumnCount(1);
    header()->setStretchLastSection(false);
    // The user cannot drag the columns; their widths are set by applyColumnWidths().
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->setMinimumSectionSize(1); // a "5%" column may be narrow
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
    viewport()->installEventFilter(this);
    // itemChanged also fires when the program sets a text or tool tip, so the flag set in
    // commitData() lets only the user's edits through.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (m_committing)
            emit cellTextChanged(indexOfTopLevelItem(item), column);
    });
    const QAbstractItemModel* rows = model();
    connect(rows, &QAbstractItemModel::rowsInserted, this, &ListBox::textsChanged);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &ListBox::textsChanged);
    connect(rows, &QAbstractItemModel::dataChanged, this, &ListBox::textsChanged);
    connect(rows, &QAbstractItemModel::modelReset, this, &ListBox::textsChanged);
    connect(rows, &QAbstractItemModel::headerDataChanged, this, &ListBox::textsChanged);
}

ListBox::~ListBox()
{
    // The rows go only after this object is gone, with the widget's children,
    // and must not tell it so.
    disconnect(model(), nullptr, this, nullptr);
}

void ListBox::setColumnWidths(const QString& widths)
{
    m_widthPercents.clear();
    // "5%, 95%" gives 5 and 95. An entry that is not a number counts as 0 but still makes a
    // column.
    for (const QString& entry : widths.split(u',')) {
        QString percent = entry.trimmed();
        percent.remove(u'%');
        m_widthPercents.append(percent.toDouble());
    }
    setColumnCount(m_widthPercents.size());
    // The cached widths have one entry per percentage, so a new list of percentages needs a new
    // measurement.
    m_textsMeasured = false;
    applyColumnWidths();
}

void ListBox::setHeadings(const QStringList& headings)
{
    setHeaderLabels(headings);
    setHeaderHidden(false);
}

int ListBox::addRow(const QString& text)
{
    // Constructing the item with the list as parent appends it, so the new row's index is the
    // count minus 1.
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setToolTip(0, text);
    return topLevelItemCount() - 1;
}

void ListBox::setCell(int row, int column, const QString& text)
{
    // A row out of range yields no item, and the call then does nothing.
    if (QTreeWidgetItem* item = topLevelItem(row); item && column >= 0) {
        item->setText(column, text);
        item->setToolTip(column, text);
    }
}

QString ListBox::cell(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && column >= 0 ? item->text(column) : QString();
}

int ListBox::rowCount() const
{
    return topLevelItemCount();
}

void ListBox::deleteAllRows()
{
    clear();
}

bool ListBox::eventFilter(QObject* watched, QEvent* event)
{
    // The visible width changes with the list's size and when the vertical
    // scroll bar comes or goes.
    if (watched == viewport() && event->type() == QEvent::Resize)
        applyColumnWidths();
    return QTreeWidget::eventFilter(watched, event);
}

void ListBox::commitData(QWidget* editor)
{
    // The base class writes the editor's text into the model during this call, so itemChanged
    // arrives while the flag is set.
    m_committing = true;
    QTreeWidget::commitData(editor);
    m_committing = false;
}

void ListBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    Platform::ignoreOpeningRelease(&menu);
    // Receivers fill the menu during this signal; if they add nothing, no menu opens. The menu
    // lives on the stack, so its actions must not be kept after contextualMenuAction returns.
    emit constructContextualMenu(&menu, event->pos());
    if (!menu.actions().isEmpty()) {
        if (QAction* chosen = menu.exec(event->globalPos()))
            emit contextualMenuAction(chosen);
    }
    event->accept();
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    // Sent before the base class handles the press, so receivers still see the previous selection.
    // A press below the last row sends nothing.
    if (QTreeWidgetItem* item = itemAt(position))
        emit cellClicked(indexOfTopLevelItem(item), columnAt(position.x()));
    QTreeWidget::mousePressEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void ListBox::changeEvent(QEvent* event)
{
    QTreeWidget::changeEvent(event);
    // Both can change how wide the same text is drawn.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        textsChanged();
}

void ListBox::textsChanged()
{
    m_textsMeasured = false;
    // Adding 100 rows in one go queues a single fit, which runs once control is back in the event
    // loop.
    if (m_fitPending)
        return;
    m_fitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before fitting, so that a change made from here on can queue another fit.
            m_fitPending = false;
            applyColumnWidths();
        },
        Qt::QueuedConnection);
}

QList<int> ListBox::neededWidths() const
{
    // The item view draws a cell's text within this margin on either side.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const QFontMetrics metrics = fontMetrics();
    QList<int> needed(m_widthPercents.size(), 0);
    for (int column = 0; column < needed.size(); ++column) {
        // A hidden header must not widen its column.
        if (!isHeaderHidden())
            needed[column] = header()->sectionSizeHint(column);
        for (int row = 0; row < topLevelItemCount(); ++row) {
            const QString text = topLevelItem(row)->text(column);
            // Empty cells ask for no width, not even the margins, so a column without texts or a
            // visible heading needs 0.
            if (!text.isEmpty())
                needed[column] =
                    std::max(needed[column], metrics.horizontalAdvance(text) + margins);
        }
    }
    return needed;
}

void ListBox::applyColumnWidths()
{
    // Measuring goes through every cell, so it is done only after a change and not at each step of
    // a resize.
    if (!m_textsMeasured) {
        m_neededWidths = neededWidths();
        m_textsMeasured = true;
    }
    // The viewport's width already leaves out a visible vertical scroll bar.
    const QList<int> widths =
        Platform::fitColumns(m_neededWidths, m_widthPercents, viewport()->width());
    for (int column = 0; column < widths.size(); ++column)
        setColumnWidth(column, widths.at(column));
}
