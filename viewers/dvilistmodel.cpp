/*
 * Presents a listing to a view as a table of three columns, making each cell's text when the view
 * asks for it.
 */
#include "viewers/dvilistmodel.h"

#include <QStringList>

using namespace Qt::StringLiterals;

void DviListModel::setListing(DviListing listing)
{
    // The swap stays between the two reset calls, so that views drop their indexes into the old
    // listing.
    beginResetModel();
    m_listing = std::move(listing);
    endResetModel();
}

int DviListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_listing.rowCount());
}

int DviListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant DviListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_listing.rowCount())
        return {};
    return m_listing.cell(index.row(), index.column());
}

QVariant DviListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headings = {u"Opcode"_s, u"Instruction"_s, u"Followed by text:"_s};
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section > 2)
        return {};
    return headings.at(section);
}
