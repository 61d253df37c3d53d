#pragma once

#include <QAbstractTableModel>

namespace qm::harvest {
class MetaTagList;
}

namespace qm::gui {

// The meta tag list (LstTitles) as the view sees it: the core's rows, in the core's order,
// with the columns "Type", "Metatag Content", "Appears" and "Share". The core only ever appends
// rows, changes a row or starts over, and says so after the fact; the model keeps its own count of
// the rows it has announced, so views learn of every change in the right order.
class MetaTagListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit MetaTagListModel(harvest::MetaTagList &list, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    harvest::MetaTagList &list() const { return m_list; }

private:
    void onRowsInserted(int first, int last);
    void onRowChanged(int index);
    void onRowsReset();

    harvest::MetaTagList &m_list;
    int m_shownRows = 0;
};

} // namespace qm::gui
