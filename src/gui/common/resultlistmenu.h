#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAbstractItemView;
class QMenu;
class QPoint;

namespace qm::store {
class ShellPort;
}

namespace qm::gui {

// What a list of results offers beyond its rows: Ctrl+C copies the selected rows, and a
// context menu copies the rows or the row's address, or opens the address in the main
// window's browser or in the desktop's browser. Lives as long as its view.
class ResultListMenu : public QObject
{
    Q_OBJECT
public:
    // Who shows the context menu: this object, or a window with a menu of its own that adds
    // these entries to it (addEntries).
    enum class Popup
    {
        Own,
        Shared
    };
    // A view whose rows hold no address.
    static constexpr int kNoAddress = -1;

    // addressColumn: the column that holds a row's address, or kNoAddress. openInBrowser may
    // be empty: the entry is then left out.
    ResultListMenu(QAbstractItemView &view, int addressColumn, store::ShellPort &shell,
                   std::function<void(const QString &)> openInBrowser, Popup popup = Popup::Own);

    // The rows that hold a selected cell, in the order the view shows them, cells separated by
    // tabs and rows ended by a line break; empty when nothing is selected.
    static QString selectedRowsText(const QAbstractItemView &view);

    // The menu for the row at a point of the view's viewport; the caller owns it.
    QMenu *menuAt(const QPoint &position);
    // Adds the entries for the row at a point of the view's viewport to a menu.
    void addEntries(QMenu &menu, const QPoint &position);

private:
    QString addressAt(const QPoint &position) const;
    void copySelectedRows() const;

    QAbstractItemView &m_view;
    int m_addressColumn = 0;
    store::ShellPort &m_shell;
    std::function<void(const QString &)> m_openInBrowser;
};

} // namespace qm::gui
