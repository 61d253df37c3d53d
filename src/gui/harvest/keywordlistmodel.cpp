/*
 * Adapts the core KeywordList to Qt's table model. Cell text, column count and titles are read
 * straight from the list. Its four signals become the begin/end and dataChanged calls that views
 * rely on. rowCount reports m_shownRows, the count views have been told about, not the list's live
 * count. A row the list holds but has not yet signalled therefore stays out of view until
 * onRowsInserted runs.
 */
#include "gui/harvest/keywordlistmodel.h"

#include "harvest/keywordlist.h"

#include <algorithm>

namespace qm::gui {

// The starting count is whatever the list holds now; every later change reaches the model only
// through the four connections below.
KeywordListModel::KeywordListModel(harvest::KeywordList &list, QObject *parent)
    : QAbstractTableModel(parent), m_list(list), m_shownRows(list.rowCount())
{
    connect(&m_list, &harvest::KeywordList::rowsInserted, this, &KeywordListModel::onRowsInserted);
    connect(&m_list, &harvest::KeywordList::rowChanged, this, &KeywordListModel::onRowChanged);
    connect(&m_list, &harvest::KeywordList::rowsChanged, this, &KeywordListModel::onRowsChanged);
    connect(&m_list, &harvest::KeywordList::rowsReset, this, &KeywordListModel::onRowsReset);
}

int KeywordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shownRows;
}

int KeywordListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : harvest::KeywordList::kColumnCount;
}

QVariant KeywordListModel::data(const QModelIndex &index, int role) const
{
    // The tip shows a cell whole where the narrow column cuts it off.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    // Display and tool-tip roles return the same text, taken from KeywordList::cell for the live
    // row.
    return harvest::KeywordList::cell(m_list.row(index.row()), index.column());
}

QVariant KeywordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // A section beyond the titles gets value()'s empty string instead of failing.
    return harvest::KeywordList::columnTitles().value(section);
}

// The announced range starts at the model's own count, not at first, and spans last - first + 1
// rows. For example, with 10 rows shown, a signal for rows 10 to 12 announces rows 10 to 12, and
// the count then becomes the list's 13.
void KeywordListModel::onRowsInserted(int first, int last)
{
    // Rows only ever arrive at the end.
    beginInsertRows({}, m_shownRows, m_shownRows + (last - first));
    // The count is updated between begin and end, as Qt's insert protocol requires, so views that
    // query rowCount() on endInsertRows see the new size.
    m_shownRows = m_list.rowCount();
    endInsertRows();
}

void KeywordListModel::onRowChanged(int index)
{
    // A row the views were never told about is ignored.
    if (index < 0 || index >= m_shownRows)
        return;
    emit dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
}

void KeywordListModel::onRowsChanged(int first, int last)
{
    // The range is clipped to the announced rows. With 5 rows shown, a signal for rows 3 to 8
    // updates rows 3 to 4. A negative first, or a range wholly past the end, emits nothing.
    last = std::min(last, m_shownRows - 1);
    if (first < 0 || first > last)
        return;
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void KeywordListModel::onRowsReset()
{
    // The count is re-read from the list. Views drop their rows and selection, and the keyword
    // view binding restores the selection on modelReset.
    beginResetModel();
    m_shownRows = m_list.rowCount();
    endResetModel();
}

} // namespace qm::gui
