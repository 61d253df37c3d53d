/*
 * Adapts the core MetaTagList to Qt's table model. Cells, column count and titles come from the
 * list, and its three signals become the notifications views need. rowCount reports m_shownRows,
 * the count already announced, so rows the list holds but has not yet signalled stay hidden until
 * onRowsInserted. This model listens for no multi-row change signal, only for insert, one-row
 * change and reset.
 */
#include "gui/harvest/metataglistmodel.h"

#include "harvest/metataglist.h"

namespace qm::gui {

// The starting count is what the list holds at construction; later changes arrive only through the
// three connections below.
MetaTagListModel::MetaTagListModel(harvest::MetaTagList &list, QObject *parent)
    : QAbstractTableModel(parent), m_list(list), m_shownRows(list.rowCount())
{
    connect(&m_list, &harvest::MetaTagList::rowsInserted, this, &MetaTagListModel::onRowsInserted);
    connect(&m_list, &harvest::MetaTagList::rowChanged, this, &MetaTagListModel::onRowChanged);
    connect(&m_list, &harvest::MetaTagList::rowsReset, this, &MetaTagListModel::onRowsReset);
}

int MetaTagListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shownRows;
}

int MetaTagListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : harvest::MetaTagList::kColumnCount;
}

QVariant MetaTagListModel::data(const QModelIndex &index, int role) const
{
    // The tip shows a cell whole where the narrow column cuts it off.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    // Display and tool-tip roles both return MetaTagList::cell's text for the live row.
    return harvest::MetaTagList::cell(m_list.row(index.row()), index.column());
}

QVariant MetaTagListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // A section past the titles yields value()'s empty string.
    return harvest::MetaTagList::columnTitles().value(section);
}

// The range starts at the model's own count and spans last - first + 1 rows. With 4 rows shown, a
// signal for rows 4 to 5 announces rows 4 to 5, and the count becomes the list's 6.
void MetaTagListModel::onRowsInserted(int first, int last)
{
    // Rows only ever arrive at the end.
    beginInsertRows({}, m_shownRows, m_shownRows + (last - first));
    // The count is set between begin and end, so rowCount() already gives the new size when
    // endInsertRows notifies views.
    m_shownRows = m_list.rowCount();
    endInsertRows();
}

void MetaTagListModel::onRowChanged(int index)
{
    // A row not yet announced to views is ignored.
    if (index < 0 || index >= m_shownRows)
        return;
    emit dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
}

void MetaTagListModel::onRowsReset()
{
    // The count is re-read and views drop everything they held.
    beginResetModel();
    m_shownRows = m_list.rowCount();
    endResetModel();
}

} // namespace qm::gui
