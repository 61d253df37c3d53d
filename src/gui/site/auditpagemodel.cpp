/*
 * Implements a lazily filled table model over one audited run's pages. showRun installs a store
 * query, which does the sorting and filtering. reload resets the model, asks the query for the
 * matching count and loads the first slice. The view then calls canFetchMore and fetchMore to
 * append kSlice rows at a time until the count is reached. Read failures are reported through
 * readFailed, and they end further fetching.
 */
#include "auditpagemodel.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qm::gui {

namespace {

// The store keeps a page's H1 texts as a JSON array; a list shows them one after another.
QString headingsText(const QString &stored)
{
    // Text that is not a JSON array is shown as stored; ["Home","News"] shows as "Home | News",
    // and non-string entries become empty parts.
    const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8());
    if (!document.isArray())
        return stored;
    QStringList texts;
    for (const QJsonValue &text : document.array())
        texts.append(text.toString());
    return texts.join(QStringLiteral(" | "));
}

} // namespace

void AuditPageModel::showRun(QSqlDatabase database, qint64 run)
{
    // Replaces any previous query; the remembered sort is applied before the first count so it
    // carries over from run to run.
    m_query.emplace(database, run);
    m_query->setSort(m_sortColumn, m_sortOrder);
    reload();
}

void AuditPageModel::clear()
{
    beginResetModel();
    m_query.reset();
    m_rows.clear();
    m_total = 0;
    endResetModel();
}

void AuditPageModel::setFilter(const QString &text)
{
    // With no run shown, the filter text is dropped rather than kept.
    if (!m_query)
        return;
    m_query->setFilter(text);
    reload();
}

void AuditPageModel::reload()
{
    beginResetModel();
    m_rows.clear();
    m_total = 0;
    // If the count fails, m_total stays 0, so the list stays empty and canFetchMore is false.
    if (m_query) {
        const auto counted = m_query->count();
        if (counted)
            m_total = counted.value();
        else
            emit readFailed(counted.errorText());
    }
    endResetModel();
    // After the reset, the first slice is read at once rather than waiting for the view to ask.
    if (m_total > 0)
        fetchMore({});
}

QString AuditPageModel::addressAt(int row) const
{
    // Out-of-range rows, such as -1 from an invalid index, give an empty string.
    return row >= 0 && row < m_rows.size()
               ? m_rows.at(row).at(int(history::PageColumn::Address)).toString()
               : QString();
}

int AuditPageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AuditPageModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : history::kPageColumnCount;
}

QVariant AuditPageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariant &value = m_rows.at(index.row()).at(index.column());
    const auto column = history::PageColumn(index.column());
    // Numbers are recognised by stored type; they align right and get no tool tip.
    const bool number = value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
    switch (role) {
    case Qt::DisplayRole:
        // A negative TTFB shows as a blank cell rather than the number.
        if (column == history::PageColumn::TtfbMs && value.toLongLong() < 0)
            return QString();
        if (column == history::PageColumn::H1)
            return headingsText(value.toString());
        return value;
    case Qt::ToolTipRole:
        if (column == history::PageColumn::H1)
            return headingsText(value.toString());
        return number ? QVariant() : value;
    case Qt::TextAlignmentRole:
        return number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant AuditPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= history::kPageColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return history::pageColumnTitle(history::PageColumn(section));
}

void AuditPageModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= history::kPageColumnCount)
        return;
    // Without a query, the column and order are only remembered for the next showRun.
    if (!m_query) { // kept for the next run shown
        m_sortColumn = history::PageColumn(column);
        m_sortOrder = order;
        return;
    }
    m_sortColumn = history::PageColumn(column);
    m_sortOrder = order;
    m_query->setSort(m_sortColumn, m_sortOrder);
    reload();
}

bool AuditPageModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_query && m_rows.size() < m_total;
}

void AuditPageModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Reads from the row count onward; with 450 matching pages the reads cover 0-199, 200-399 and
    // 400-449, after which canFetchMore is false.
    const auto slice = m_query->rows(m_rows.size(), kSlice);
    if (!slice) {
        // Capping the total at what was read stops the view asking again after a failure.
        m_total = m_rows.size(); // nothing more can be read
        emit readFailed(slice.errorText());
        return;
    }
    // An empty slice before the total is reached also caps the total, so fetching ends.
    if (slice->isEmpty()) {
        m_total = m_rows.size();
        return;
    }
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + slice->size() - 1));
    m_rows.append(slice.value());
    endInsertRows();
}

} // namespace qm::gui
