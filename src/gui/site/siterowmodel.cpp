/*
 * Table model over a list of site rows with three text columns. Rows first come in arrival order.
 * Sorting picks a comparison kind for the column, reorders the rows stably and moves persistent
 * indexes with them. It keeps that key, so rows appended later are inserted one by one at their
 * sorted place. clear drops the key, and the next rows arrive unsorted.
 */
#include "gui/site/siterowmodel.h"

#include <QFont>

#include <algorithm>
#include <numeric>
#include <vector>

namespace qm::gui {

using qm::site::SiteRow;
using qm::site::SiteRows;

SiteRowModel::SiteRowModel(QObject *parent) : QAbstractTableModel(parent) {}

int SiteRowModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SiteRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString SiteRowModel::cellText(const SiteRow &row, int column)
{
    switch (column) {
    case NameColumn:
        return row.name;
    case ContentColumn:
        return row.content;
    case UrlColumn:
        return row.url;
    default:
        return {};
    }
}

QVariant SiteRowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SiteRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    // The tooltip repeats the cell text, so content cut off in a narrow column shows whole on
    // hover.
    case Qt::ToolTipRole:
        return cellText(row, index.column());
    case Qt::FontRole:
        if (row.isSeparator()) {
            // The level captions stand out from the tags around them.
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant SiteRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return QStringLiteral("Metatag");
    case ContentColumn:
        return QStringLiteral("Content");
    case UrlColumn:
        return QStringLiteral("Url");
    default:
        return {};
    }
}

// Texts compare with letter case ignored, a column of numbers by value; equal cells keep the
// order they had.
bool SiteRowModel::before(const SiteRow &a, const SiteRow &b) const
{
    // m_sortKey must be set here; it is reached only from sort, after the key is stored, and from
    // insertSorted, which appendRows calls only when a key exists.
    const int c = qm::text::compareCells(cellText(a, m_sortKey->column),
                                         cellText(b, m_sortKey->column), m_sortKey->kind);
    return m_sortKey->order == Qt::AscendingOrder ? c < 0 : c > 0;
}

void SiteRowModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    QStringList cells;
    for (const SiteRow &row : std::as_const(m_rows))
        cells.append(cellText(row, column));
    // The comparison kind is chosen once, from all the column's current cells; rows inserted later
    // are compared the same way.
    m_sortKey = SortKey{column, order, qm::text::columnOrder(cells)};
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    std::vector<int> permutation(m_rows.size());
    std::iota(permutation.begin(), permutation.end(), 0);
    std::stable_sort(permutation.begin(), permutation.end(),
                     [this](int a, int b) { return before(m_rows.at(a), m_rows.at(b)); });
    SiteRows sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newPlace(m_rows.size());
    for (int place = 0; place < int(permutation.size()); ++place) {
        sorted.append(m_rows.at(permutation[place]));
        // e.g. permutation [2,0,1] puts old row 2 first, and newPlace becomes [1,2,0].
        newPlace[permutation[place]] = place;
    }
    m_rows = std::move(sorted);

    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &index : from)
        to.append(this->index(newPlace[index.row()], index.column()));
    // Selections and the current item follow their rows to the new places.
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void SiteRowModel::insertSorted(const SiteRow &row)
{
    // upper_bound places a row after all rows equal to it, in line with the stable sort: equal
    // cells keep their arrival order.
    const auto place =
        std::upper_bound(m_rows.cbegin(), m_rows.cend(), row,
                         [this](const SiteRow &a, const SiteRow &b) { return before(a, b); });
    const int at = int(place - m_rows.cbegin());
    beginInsertRows({}, at, at);
    m_rows.insert(at, row);
    endInsertRows();
}

void SiteRowModel::appendRows(const SiteRows &rows)
{
    if (rows.isEmpty())
        return;
    // While sorted, each row is found its place by binary search and inserted with its own insert
    // signals.
    if (m_sortKey) {
        for (const SiteRow &row : rows)
            insertSorted(row);
        return;
    }
    // Unsorted, one insert signal covers the whole block; e.g. 10 rows added to 5 signal rows 5 to
    // 14.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(rows);
    endInsertRows();
}

void SiteRowModel::clear()
{
    m_sortKey.reset(); // a new list comes in the crawl's order
    // The key is dropped even for an empty list, but no reset is signalled then.
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QList<QStringList> SiteRowModel::textRows() const
{
    QList<QStringList> texts;
    texts.reserve(m_rows.size());
    for (const SiteRow &row : m_rows)
        texts.append({row.name, row.content, row.url});
    return texts;
}

} // namespace qm::gui
