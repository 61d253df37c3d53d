#pragma once

#include <QAbstractTableModel>

namespace qm::harvest {
class KeywordList;
}

namespace qm::gui {

// The keyword list (LstResults) as the view sees it: the core's rows, in the core's order,
// with the columns "Keywords", "Percent" and "Appears". The core only ever appends rows,
// changes a row or starts over, and says so after the fact; the model keeps its own count
// of the rows it has announced, so views learn of every change in the right order.
class KeywordListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KeywordListModel(harvest::KeywordList &list, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    harvest::KeywordList &list() const { return m_list; }

private:
    void onRowsInserted(int first, int last);
    void onRowChanged(int index);
    void onRowsChanged(int first, int last);
    void onRowsReset();

    harvest::KeywordList &m_list;
    int m_shownRows = 0;
};

} // namespace qm::gui
