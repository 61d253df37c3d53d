/*
 * Adds copy and open actions to a result view. A Ctrl+C shortcut limited to the view copies the
 * selected rows as tab-separated text. A context menu built per request copies the rows and, when
 * there is an address column, copies the clicked row's address or opens it in a browser. In Own
 * mode this object shows the menu on the view's context request; in Shared mode another menu calls
 * addEntries. The object is parented to the view, so Qt deletes it with the view.
 */
#include "gui/common/resultlistmenu.h"

#include "store/shellport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QShortcut>
#include <QUrl>

#include <algorithm>

namespace qm::gui {

namespace {

// Only web addresses go to a browser; anything else in a list stays text.
bool isWebAddress(const QString &text)
{
    // A host is required, so a scheme with no host is not sent to a browser.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == u"http" || url.scheme() == u"https");
}

} // namespace

ResultListMenu::ResultListMenu(QAbstractItemView &view, int addressColumn, store::ShellPort &shell,
                               std::function<void(const QString &)> openInBrowser, Popup popup)
    : QObject(&view), m_view(view), m_addressColumn(addressColumn), m_shell(shell),
      m_openInBrowser(std::move(openInBrowser))
{
    // WidgetShortcut fires only while the view has focus, so Ctrl+C elsewhere keeps its own
    // meaning.
    auto *copy = new QShortcut(QKeySequence::Copy, &view, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, &ResultListMenu::copySelectedRows);
    // A Shared view keeps its context menu policy, and only the shortcut is added.
    if (popup == Popup::Shared)
        return;
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&view, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        QMenu *menu = menuAt(position);
        // Each menu deletes itself once closed, so menus do not pile up under the view.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_view.viewport()->mapToGlobal(position));
    });
}

QString ResultListMenu::selectedRowsText(const QAbstractItemView &view)
{
    const QAbstractItemModel *model = view.model();
    if (!model || !view.selectionModel())
        return {};
    // Grids that select single cells copy the rows those cells are in.
    QList<int> rows;
    // Every selected cell yields its row. Sorting and removing duplicates leaves each row once, in
    // ascending order: cells (3,0), (1,2) and (3,1) give rows 1 and 3.
    const QModelIndexList selected = view.selectionModel()->selectedIndexes();
    for (const QModelIndex &cell : selected)
        rows.append(cell.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QString text;
    for (const int row : std::as_const(rows)) {
        QStringList cells;
        // Every model column is copied, including columns the view hides.
        for (int column = 0; column < model->columnCount(); ++column) {
            QString cell = model->index(row, column).data().toString();
            // A tab or line break inside a cell would split it.
            cell.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
            cells.append(cell);
        }
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

QString ResultListMenu::addressAt(const QPoint &position) const
{
    const QModelIndex at = m_view.indexAt(position);
    // No row under the point, or no address column, gives an empty address, and an empty address
    // disables the address entries.
    if (!at.isValid() || m_addressColumn == kNoAddress)
        return {};
    // The address comes from the address column of the clicked row, whichever cell was clicked.
    return at.siblingAtColumn(m_addressColumn).data().toString().trimmed();
}

void ResultListMenu::copySelectedRows() const
{
    const QString text = selectedRowsText(m_view);
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

QMenu *ResultListMenu::menuAt(const QPoint &position)
{
    auto *menu = new QMenu(&m_view);
    menu->setObjectName(QStringLiteral("mnuResultList"));
    addEntries(*menu, position);
    return menu;
}

void ResultListMenu::addEntries(QMenu &menu, const QPoint &position)
{
    QAction *copy =
        menu.addAction(QStringLiteral("&Copy"), this, &ResultListMenu::copySelectedRows);
    copy->setShortcut(QKeySequence::Copy);
    // The entry is enabled only when the view has a selection model with something selected.
    copy->setEnabled(m_view.selectionModel() && m_view.selectionModel()->hasSelection());
    if (m_addressColumn == kNoAddress)
        return;
    const QString address = addressAt(position);
    // The address is captured by value when the menu is built, so the entry copies the row that
    // was clicked even if the view changes first.
    QAction *copyAddress = menu.addAction(QStringLiteral("Copy &Address"), this, [address] {
        QGuiApplication::clipboard()->setText(address);
    });
    copyAddress->setEnabled(!address.isEmpty());
    // Both open entries need an http or https address with a host; the copy entry needs only a
    // non-empty one.
    const bool web = isWebAddress(address);
    // The entry is left out when no in-program browser callback was given.
    if (m_openInBrowser) {
        QAction *open = menu.addAction(QStringLiteral("&Open in the Browser"), this,
                                       [this, address] { m_openInBrowser(address); });
        open->setEnabled(web);
    }
    QAction *system =
        menu.addAction(QStringLiteral("Open in the &System's Browser"), this,
                       [this, address] { m_shell.openWithShell(address, store::kShowNoActivate); });
    system->setEnabled(web);
}

} // namespace qm::gui
