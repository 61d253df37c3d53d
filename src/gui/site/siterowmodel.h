#pragma once

#include "site/siterow.h"
#include "text/cellorder.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <optional>

namespace qm::gui {

// The result list of the site analysis: one row per meta tag the crawl listed (name, content,
// page address) and a separator row before each deeper level. Sorting orders the rows by
// one column as text; rows that arrive while the list is sorted go to their sorted place.
// Saving reads the rows in the order shown.
class SiteRowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        NameColumn,
        ContentColumn,
        UrlColumn,
        ColumnCount
    };

    explicit SiteRowModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void appendRows(const qm::site::SiteRows &rows);
    // Empties the list and forgets its sort order.
    void clear();

    // The rows in the order shown.
    const qm::site::SiteRows &rows() const { return m_rows; }
    // The same rows as cell texts, for the workbook.
    QList<QStringList> textRows() const;

    bool isSorted() const { return m_sortKey.has_value(); }

private:
    struct SortKey
    {
        int column = NameColumn;
        Qt::SortOrder order = Qt::AscendingOrder;
        qm::text::CellOrder kind = qm::text::CellOrder::Text; // numbers sort by value
    };

    static QString cellText(const qm::site::SiteRow &row, int column);
    bool before(const qm::site::SiteRow &a, const qm::site::SiteRow &b) const;
    void insertSorted(const qm::site::SiteRow &row);

    qm::site::SiteRows m_rows;
    std::optional<SortKey> m_sortKey;
};

} // namespace qm::gui
