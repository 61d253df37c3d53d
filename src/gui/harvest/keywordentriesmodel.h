#pragma once

#include "harvest/keywordentry.h"

#include <QAbstractListModel>
#include <QList>

namespace qm::gui {

// The statistics' keywords as the items of a combo box: the keyword as text, its sequence as
// the item's data. Tens of thousands of keywords cost no more than holding the list.
class KeywordEntriesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    KeywordEntriesModel(const QList<harvest::KeywordEntry> &entries, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<harvest::KeywordEntry> m_entries;
};

} // namespace qm::gui
