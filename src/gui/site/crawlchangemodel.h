#pragma once

#include "history/changelist.h"

#include <QAbstractTableModel>

namespace qm::gui {

// The differences between two stored runs, one line per page added, removed, newly broken or
// mended and per tag whose contents changed: Change, Url, Name, Old, New.
class CrawlChangeModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        KindColumn,
        UrlColumn,
        NameColumn,
        OldColumn,
        NewColumn,
        ColumnCount
    };

    explicit CrawlChangeModel(QList<history::ChangeRow> rows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const QList<history::ChangeRow> &rows() const { return m_rows; }

private:
    QList<history::ChangeRow> m_rows;
};

} // namespace qm::gui
