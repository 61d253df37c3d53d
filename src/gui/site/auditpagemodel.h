#pragma once

#include "history/auditbrowse.h"

#include <QAbstractTableModel>

#include <optional>

namespace qm::gui {

// The pages of an audited run for a list: read from the store a slice at a time as the list
// scrolls, sorted and filtered by the store, so no list holds a large run whole.
class AuditPageModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kSlice = 200; // rows read at a time

    using QAbstractTableModel::QAbstractTableModel;

    // Shows the run's pages (none: an empty list).
    void showRun(QSqlDatabase database, qint64 run);
    void clear();
    void setFilter(const QString &text);
    // Pages that match the filter, read or not.
    qint64 totalRows() const { return m_total; }
    QString addressAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // A read from the store failed: why.
    void readFailed(const QString &reason);

private:
    void reload();

    std::optional<history::AuditPageQuery> m_query;
    history::PageColumn m_sortColumn = history::PageColumn::Depth;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QList<QVariantList> m_rows;
    qint64 m_total = 0;
};

} // namespace qm::gui
