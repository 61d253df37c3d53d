#pragma once

#include "site/siteproblem.h"

#include <QAbstractTableModel>

namespace qm::gui {

// The site analysis's Problems list: every page that failed or answered 400 or more, with the
// page that linked it, its status and the reason. Sorted through a proxy; the status column
// holds numbers, so it sorts as numbers.
class ProblemModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        UrlColumn,
        FoundOnColumn,
        StatusColumn,
        ReasonColumn,
        ColumnCount
    };

    explicit ProblemModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void appendProblems(const qm::site::SiteProblems &problems);
    void clear();
    const qm::site::SiteProblems &problems() const { return m_problems; }

private:
    qm::site::SiteProblems m_problems;
};

} // namespace qm::gui
