#pragma once
// The rows of the map enabling window as a table model: the name, "X" when
// enabled, and the "Change" and "MixedMap" check boxes, which the user ticks.
// A view draws only the rows it shows, so hundreds of maps cost little.
#include "maps/mapenabling.h"

#include <QAbstractTableModel>

class UpdmapListModel : public QAbstractTableModel {
public:
    enum Column { NameColumn, EnabledColumn, ChangeColumn, MixedColumn };

    using QAbstractTableModel::QAbstractTableModel;

    const QList<Module1::MapListRow>& rows() const { return m_rows; }
    void setRows(QList<Module1::MapListRow> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<Module1::MapListRow> m_rows;
};
