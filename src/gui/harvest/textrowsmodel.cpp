/*
 * Serves fixed column titles and a replaceable list of text rows to Qt views as a flat table;
 * setRows swaps the whole list inside a model reset, so attached views reload all rows at once.
 */
#include "gui/harvest/textrowsmodel.h"

#include <utility>

namespace qm::gui {

TextRowsModel::TextRowsModel(const QStringList &titles, QObject *parent)
    : QAbstractTableModel(parent), m_titles(titles)
{
}

int TextRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TextRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant TextRowsModel::data(const QModelIndex &index, int role) const
{
    // checkIndex with IndexIsValid rejects indexes outside rowCount and columnCount, so at() gets
    // a row in range; the column can still pass a short row's end, which value() turns into an
    // empty cell.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
        return {};
    return m_rows.at(index.row()).value(index.column());
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_titles.value(section);
    return section + 1;
}

void TextRowsModel::setRows(QList<QStringList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

} // namespace qm::gui
