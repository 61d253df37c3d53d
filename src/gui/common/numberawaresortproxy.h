#pragma once

#include <QSortFilterProxyModel>

namespace qm::gui {

// Sorts a list of texts as a person reads it: cells that both read as numbers ("1,234",
// "12.5%") by their value, others by the user's locale.
class NumberAwareSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};

} // namespace qm::gui
