/*
 * Presents a flat list of grid rows as a Qt table. The first m_fixedRows entries of m_rows are
 * folded into the horizontal header, one text line per row, and the rest form the body, which
 * rowCount, data and cellText reach through bodyRow's offset. Marked rows get their background
 * colours and bold fonts from the role switch in data. setRows replaces everything with a model
 * reset, while appendRows splits new rows between headings and body so views get only the insert
 * and header-change notices that apply.
 */
#include "gui/serp/serpgridmodel.h"

#include <QFont>

namespace qm::gui {

using serp::RowMark;

QColor rangeLabelBackground()
{
    return QColor(0x00, 0xff, 0xff);
}

QColor rangeEndBackground()
{
    return QColor(0xff, 0xff, 0x80);
}

// The resume divider reuses the range label's background colour.
QColor resumeDividerBackground()
{
    return rangeLabelBackground();
}

SerpGridModel::SerpGridModel(int columns, int fixedRows, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns), m_fixedRows(fixedRows)
{
}

int SerpGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // While rows are still filling the headings the body is empty, and qMax keeps the count at
    // zero rather than negative. For example, 2 stored rows with 3 fixed rows give 0.
    return int(qMax<qsizetype>(0, m_rows.size() - m_fixedRows));
}

int SerpGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

void SerpGridModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_alignments.insert(column, alignment);
}

Qt::Alignment SerpGridModel::columnAlignment(int column) const
{
    return m_alignments.value(column, Qt::AlignCenter);
}

QString SerpGridModel::cellText(int row, int column) const
{
    // Out-of-range cells read as an empty string instead of reaching bodyRow's at(), which needs a
    // valid index.
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return {};
    return bodyRow(row).cells.value(column);
}

QVariant SerpGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns)
        return {};
    const serp::GridRow &row = bodyRow(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // QList::value gives an empty string for a column past the end of a short row.
        return row.cells.value(column);
    case Qt::TextAlignmentRole:
        return int(columnAlignment(column));
    case Qt::BackgroundRole:
        // A range label colours only column 1, while range end and resume divider rows colour
        // every column from 1 on. Column 0 keeps the view's default background.
        if (row.mark == RowMark::RangeLabel && column == 1)
            return rangeLabelBackground();
        if (row.mark == RowMark::RangeEnd && column >= 1)
            return rangeEndBackground();
        if (row.mark == RowMark::ResumeDivider && column >= 1)
            return resumeDividerBackground();
        return {};
    case Qt::FontRole:
        if ((row.mark == RowMark::RangeLabel || row.mark == RowMark::RangeEnd) && column == 1) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        // An invalid colour means none was set, so the palette's text colour applies.
        if (column == 0 && m_firstColumnColour.isValid())
            return m_firstColumnColour;
        return {};
    default:
        return {};
    }
}

QVariant SerpGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Vertical headers show blank captions instead of row numbers, and other roles fall back
        // to the base class.
        if (role == Qt::DisplayRole)
            return QString();
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (section < 0 || section >= m_columns)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        QStringList lines;
        // The loop is bounded by both m_fixedRows and the stored count, so headings still being
        // filled show only the rows received so far.
        for (int r = 0; r < m_fixedRows && r < m_rows.size(); ++r)
            lines.append(m_rows.at(r).cells.value(section));
        return lines.join(u'\n');
    }
    case Qt::ForegroundRole:
        if (m_headingColour.isValid())
            return m_headingColour;
        return {};
    case Qt::FontRole:
        if (m_boldHeadings) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        return int(columnAlignment(section));
    default:
        return {};
    }
}

void SerpGridModel::setRows(const serp::GridRows &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void SerpGridModel::appendRows(const serp::GridRows &rows)
{
    if (rows.isEmpty())
        return;
    // Rows that land among the headings change them; the body grows by the rest.
    const qsizetype before = m_rows.size();
    const int firstBody = int(qMax<qsizetype>(0, before - m_fixedRows));
    // With 3 fixed rows, 1 stored row and 5 new rows, firstBody is 0, headingRows is min(2, 5) = 2
    // and bodyRows is 3. So body rows 0 to 2 are announced and the header changes too. With 10
    // rows already stored, headingRows bounds to 0.
    const qsizetype headingRows = qBound<qsizetype>(0, m_fixedRows - before, rows.size());
    const qsizetype bodyRows = rows.size() - headingRows;
    // The begin and end insert calls bracket the append, so attached views see the row count
    // change in step with m_rows.
    if (bodyRows > 0)
        beginInsertRows({}, firstBody, firstBody + int(bodyRows) - 1);
    m_rows.append(rows);
    if (bodyRows > 0)
        endInsertRows();
    if (headingRows > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

} // namespace qm::gui
