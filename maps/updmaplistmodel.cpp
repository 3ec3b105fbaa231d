/*
 * Keeps the map rows in one list and answers the view cell by cell from it. setRows replaces the
 * whole list, while setData changes only the two tick flags of a row. The window reads the same
 * list back through rows(), ticks included, when it builds its commands. One helper names the
 * check columns for data, setData and flags, so that drawing and ticking agree on them.
 */
#include "maps/updmaplistmodel.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

bool isCheckColumn(int column)
{
    return column == UpdmapListModel::ChangeColumn || column == UpdmapListModel::MixedColumn;
}

} // namespace

void UpdmapListModel::setRows(QList<Module1::MapListRow> rows)
{
    // The exchange has to lie between the two reset calls: they make attached views drop their old
    // indexes and read the row count anew.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int UpdmapListModel::rowCount(const QModelIndex& parent) const
{
    // The cells of a table have no children, so a valid parent gets no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int UpdmapListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant UpdmapListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Module1::MapListRow& row = m_rows.at(index.row());
    const int column = index.column();
    if (role == Qt::DisplayRole && column == NameColumn)
        return row.name;
    if (role == Qt::DisplayRole && column == EnabledColumn)
        return row.enabled ? u"X"_s : QString();
    if (role == Qt::CheckStateRole && isCheckColumn(column)) {
        const bool ticked = column == ChangeColumn ? row.change : row.mixed;
        // The value travels as a Qt::CheckState, the type that setData and the window's delegate
        // read back.
        return ticked ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::TextAlignmentRole && column != NameColumn)
        return int(Qt::AlignCenter);
    return {};
}

bool UpdmapListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::CheckStateRole ||
        !isCheckColumn(index.column()))
        return false;
    Module1::MapListRow& row = m_rows[index.row()];
    // Anything but Qt::Checked, a partial tick included, counts as not ticked.
    const bool ticked = value.value<Qt::CheckState>() == Qt::Checked;
    (index.column() == ChangeColumn ? row.change : row.mixed) = ticked;
    // Views redraw the box on this signal; without it they could go on showing the old tick.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags UpdmapListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The window's delegate tests this flag to decide whether a click may tick the cell.
    if (index.isValid() && isCheckColumn(index.column()))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant UpdmapListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The headings stand in the order of Column, as section is used as the index.
    static const QStringList headings = {u"Map file"_s, u"Enabled"_s, u"Change"_s, u"MixedMap"_s};
    if (orientation != Qt::Horizontal || section < 0 || section >= headings.size())
        return {};
    if (role == Qt::DisplayRole)
        return headings.at(section);
    if (role == Qt::TextAlignmentRole && section != NameColumn)
        return int(Qt::AlignCenter);
    return {};
}
