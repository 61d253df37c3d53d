#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace qm::gui {

// The broken-link list of the site analysis: one page address per row, under the heading "URL".
class BrokenLinkModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit BrokenLinkModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void appendAddresses(const QStringList &addresses);
    void clear();
    const QStringList &addresses() const { return m_addresses; }

private:
    QStringList m_addresses;
};

} // namespace qm::gui
