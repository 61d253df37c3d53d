#include "gui/harvest/keywordviewbinding.h"

#include "gui/harvest/keywordlistmodel.h"
#include "harvest/keywordlist.h"

#include <QItemSelectionModel>
#include <QPalette>
#include <QTreeView>

#include <utility>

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

void KeywordViewBinding::onViewSelectionChanged(const QItemSelection &selected,
                                                const QItemSelection &deselected)
{
    if (m_syncing)
        return;
    // The core matched the view before this change: only the rows it names move, so a
    // click costs the rows it touches, not every row against every range.
    m_syncing = true;
    for (const auto &[ranges, state] :
         {std::pair{&deselected, false}, std::pair{&selected, true}}) {
        for (const QItemSelectionRange &range : *ranges) {
            for (int row = range.top(); row <= range.bottom(); ++row)
                m_list.setSelected(row, state);
        }
    }
    m_syncing = false;
}

void KeywordViewBinding::showCoreSelection()
{
    if (m_syncing)
        return;
    m_syncing = true;
    // Runs of selected rows become one range each: the view checks a row against every range.
    QItemSelection wanted;
    const int lastColumn = m_model.columnCount() - 1;
    const int rows = m_model.rowCount();
    for (int row = 0; row < rows; ++row) {
        if (!m_list.row(row).selected)
            continue;
        const int first = row;
        while (row + 1 < rows && m_list.row(row + 1).selected)
            ++row;
        wanted.append(QItemSelectionRange(m_model.index(first, 0), m_model.index(row, lastColumn)));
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
