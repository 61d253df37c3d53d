/*
 * Serves a fixed list of change rows, given at construction, as a read-only five-column table.
 * Each cell's text and each heading is looked up through the history change-list helpers rather
 * than held here.
 */
#include "gui/site/crawlchangemodel.h"

namespace qm::gui {

CrawlChangeModel::CrawlChangeModel(QList<history::ChangeRow> rows, QObject *parent)
    : QAbstractTableModel(parent), m_rows(std::move(rows))
{
}

int CrawlChangeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CrawlChangeModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CrawlChangeModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    // value() yields an empty string for a column that the cell list lacks.
    const QString text = history::changeCells(m_rows.at(index.row())).value(index.column());
    if (role == Qt::DisplayRole) {
        // Contents of several tags are kept one per line; a list line shows them side by side.
        return QString(text).replace(u'\n', QStringLiteral(" | "));
    }
    // The tooltip keeps the line breaks of the stored text, and an empty cell gives no tooltip at
    // all.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant CrawlChangeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return history::changeHeadings().value(section);
}

} // namespace qm::gui
