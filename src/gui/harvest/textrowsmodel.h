#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace qm::gui {

// A read-only table of texts under fixed column titles: the container list and the figures
// grid of the keyword statistics window.
class TextRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TextRowsModel(const QStringList &titles, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const QStringList &titles() const { return m_titles; }
    const QList<QStringList> &rows() const { return m_rows; }
    // Short rows are shown with empty cells.
    void setRows(QList<QStringList> rows);

private:
    QStringList m_titles;
    QList<QStringList> m_rows;
};

} // namespace qm::gui
