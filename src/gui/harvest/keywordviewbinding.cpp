#include "gui/harvest/keywordviewbinding.h"

#include "gui/harvest/keywordlistmodel.h"
#include "harvest/keywordlist.h"

#include <QItemSelectionModel>
#include <QPalette>
#include <QTreeView>

namespace qm::gui {

KeywordViewBinding::KeywordViewBinding(QTreeView &view, KeywordListModel &model, QObject *parent)
    : QObject(parent), m_view(view), m_model(model), m_list(model.list())
{
    m_view.setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_view.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &KeywordViewBinding::onViewSelectionChanged);
    // A reset (sorting, "&Clear") drops the view's selection; the core's rows still know it.
    connect(&m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_syncing = true; });
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_syncing = false;
        showCoreSelection();
    });
    connect(&m_list, &harvest::KeywordList::selectionChanged, this,
            &KeywordViewBinding::showCoreSelection);
    showCoreSelection();
}

void KeywordViewBinding::onViewSelectionChanged()
{
    if (m_syncing)
        return;
    m_syncing = true;
    const QItemSelectionModel *selection = m_view.selectionModel();
    for (int row = 0; row < m_model.rowCount(); ++row)
        m_list.setSelected(row, selection->isRowSelected(row, {}));
    m_syncing = false;
}

void KeywordViewBinding::showCoreSelection()
{
    if (m_syncing)
        return;
    m_syncing = true;
    QItemSelection wanted;
    const int lastColumn = m_model.columnCount() - 1;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        if (m_list.row(row).selected)
            wanted.select(m_model.index(row, 0), m_model.index(row, lastColumn));
    }
    m_view.selectionModel()->select(wanted, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
    applySelectionLook();
}

void KeywordViewBinding::applySelectionLook()
{
    if (!m_list.showsSelectionAlways())
        return;
    // The selection shows the same whether or not the list has the focus.
    QPalette palette = m_view.palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    m_view.setPalette(palette);
}

} // namespace qm::gui
