#pragma once
// The DVI lister's rows as a table model, so that a view draws only the rows
// it shows: a listing of a million rows is set in one step. The rows keep the
// order of the file; the model does not sort.
#include "viewers/dvilisting.h"

#include <QAbstractTableModel>

class DviListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    const DviListing& listing() const { return m_listing; }
    void setListing(DviListing listing);
    void clear() { setListing(DviListing()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    DviListing m_listing;
};
