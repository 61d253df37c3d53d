#pragma once

#include <QObject>

class QItemSelection;
class QTreeView;

namespace qm::harvest {
class KeywordList;
}

namespace qm::gui {

class KeywordListModel;

// Keeps the keyword view's selection and the core list's selected rows the same, both ways:
// the user selects in the view; "&Select all", "&Unselect all", "&Clear" and sorting change
// the core. The exports read the core's selection, so it must be what the user sees.
class KeywordViewBinding : public QObject
{
    Q_OBJECT
public:
    KeywordViewBinding(QTreeView &view, KeywordListModel &model, QObject *parent = nullptr);

private:
    void onViewSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void showCoreSelection();
    void applySelectionLook();

    QTreeView &m_view;
    KeywordListModel &m_model;
    harvest::KeywordList &m_list;
    bool m_syncing = false;
};

} // namespace qm::gui
