/*
 * Presents its own QList of keyword entries as a flat, read-only list model with one row per
 * entry. The keyword is returned for the display and edit roles and the sequence under
 * Qt::UserRole; every other role is empty.
 */
#include "gui/harvest/keywordentriesmodel.h"

namespace qm::gui {

KeywordEntriesModel::KeywordEntriesModel(const QList<harvest::KeywordEntry> &entries,
                                         QObject *parent)
    : QAbstractListModel(parent), m_entries(entries)
{
}

int KeywordEntriesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant KeywordEntriesModel::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects an invalid index, a row out of range and an index from another model, so
    // the at() call below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const harvest::KeywordEntry &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return entry.keyword;
    case Qt::UserRole:
        return entry.sequence;
    default:
        return {};
    }
}

} // namespace qm::gui
