/*
 * Keeps the rows of the meta tag list and reports every change through signals. It emits
 * rowsInserted for appended rows, rowChanged for one edited row, and rowsReset after clearing,
 * rebuilding or sorting. Every addition goes through append, which drops keywords tags and names
 * the current filter rejects, so a filter change takes effect only through a rebuild. Keyword
 * matching later writes the appears and share cells by row index.
 */
#include "metataglist.h"

#include "keywordtally.h"
#include "text/cellorder.h"

#include <algorithm>

namespace qm::harvest {

QStringList MetaTagList::columnTitles()
{
    return {QStringLiteral("Type"), QStringLiteral("Metatag Content"), QStringLiteral("Appears"),
            QStringLiteral("Share")};
}

MetaTagList::MetaTagList(QObject *parent) : QObject(parent) {}

// Any column other than the three named ones, TypeColumn included, gives the tag name.
QString MetaTagList::cell(const MetaTagRow &row, int column)
{
    switch (column) {
    case ContentColumn:
        return row.content;
    case AppearsColumn:
        return row.appears;
    case ShareColumn:
        return row.share;
    default:
        return row.name;
    }
}

void MetaTagList::append(const QList<qm::web::MetaEntry> &tags)
{
    const int first = int(m_rows.size());
    for (const qm::web::MetaEntry &tag : tags) {
        // Only the name is checked, so two tags with the same name and content become two rows.
        if (isKeywordsTag(tag.name) || !m_filter.filterMatch(tag.name))
            continue;
        m_rows.append(MetaTagRow{tag.name, tag.content, QStringLiteral("1"), QString()});
    }
    // No signal is sent when nothing passed. Otherwise first and last are the new rows' indices: 5
    // rows before and 2 added give rowsInserted(5, 6).
    if (m_rows.size() > first)
        emit rowsInserted(first, int(m_rows.size()) - 1);
}

void MetaTagList::addPageTags(const QList<qm::web::MetaEntry> &pageTags)
{
    append(pageTags);
}

void MetaTagList::rebuild(const QList<qm::web::MetaEntry> &harvestTags)
{
    m_rows.clear();
    // The reset comes before the rows are added back, so listeners first see an empty list and
    // then receive the new rows through rowsInserted.
    emit rowsReset();
    append(harvestTags);
}

void MetaTagList::applyFilter(const MetaTypeFilter &filter,
                              const QList<qm::web::MetaEntry> &harvestTags)
{
    m_filter = filter;
    rebuild(harvestTags);
}

void MetaTagList::setAppears(int index, const QString &appears)
{
    // index must be a valid row position.
    m_rows[index].appears = appears;
    emit rowChanged(index);
}

void MetaTagList::setShare(int index, const QString &share)
{
    m_rows[index].share = share;
    emit rowChanged(index);
}

void MetaTagList::sortByColumn(int column)
{
    // The order flips before sorting, so the first call sorts ascending. Switching to another
    // column does not reset the order.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    // Numbers and percentages sort by value ("2.70%" before "18.92%"), other columns as text.
    QStringList cells;
    for (const MetaTagRow &row : std::as_const(m_rows))
        cells.append(cell(row, column));
    // The kind is chosen once from all cells of the column, so every comparison in the sort uses
    // the same rule.
    const qm::text::CellOrder kind = qm::text::columnOrder(cells);
    // stable_sort keeps rows with equal cells in their current relative order, so ties keep the
    // order of the previous sort.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [column, ascending, kind](const MetaTagRow &a, const MetaTagRow &b) {
                         const int order =
                             qm::text::compareCells(cell(a, column), cell(b, column), kind);
                         return ascending ? order < 0 : order > 0;
                     });
    emit rowsReset();
}

void MetaTagList::clear()
{
    m_rows.clear();
    emit rowsReset();
}

} // namespace qm::harvest
