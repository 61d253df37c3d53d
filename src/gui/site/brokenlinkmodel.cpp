/*
 * Holds the broken-link addresses as a flat list that only grows by appending or is emptied all at
 * once, so attached views get row-insert and reset signals instead of reloading; each row shows
 * its address as both its text and its tooltip.
 */
#include "gui/site/brokenlinkmodel.h"

namespace qm::gui {

BrokenLinkModel::BrokenLinkModel(QObject *parent) : QAbstractListModel(parent) {}

int BrokenLinkModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_addresses.size());
}

QVariant BrokenLinkModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_addresses.at(index.row());
    return {};
}

QVariant BrokenLinkModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
        return QStringLiteral("URL");
    return QAbstractListModel::headerData(section, orientation, role);
}

void BrokenLinkModel::appendAddresses(const QStringList &addresses)
{
    if (addresses.isEmpty())
        return;
    // The new rows run from the old size to the old size plus the count minus one, so appending 3
    // addresses to 5 announces rows 5 to 7.
    beginInsertRows({}, int(m_addresses.size()), int(m_addresses.size() + addresses.size() - 1));
    m_addresses.append(addresses);
    endInsertRows();
}

void BrokenLinkModel::clear()
{
    if (m_addresses.isEmpty())
        return;
    beginResetModel();
    m_addresses.clear();
    endResetModel();
}

} // namespace qm::gui
