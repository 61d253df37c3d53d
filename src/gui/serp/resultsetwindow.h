#pragma once

#include "serp/serpgrids.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTableView;

namespace qm::store {
class ShellPort;
}

namespace qm::gui {

class ResultListMenu;
class SerpGridModel;

// The result set window (frmlog): the result grid flxAux and the word grid FlxGrd over the
// same area, the status panel at the bottom, Save As, Close and the "Copiar" pop-up, which also
// offers what every list of results offers (copy rows, the address, open it); Ctrl+C copies
// the selected row.
class ResultSetWindow : public QMainWindow
{
    Q_OBJECT
public:
    ResultSetWindow(store::ShellPort &shell, std::function<QString()> phrase,
                    QWidget *parent = nullptr);

    SerpGridModel *resultModel() const { return m_resultModel; }
    SerpGridModel *wordModel() const { return m_wordModel; }
    QTableView *resultGrid() const { return m_resultGrid; }
    QTableView *wordGrid() const { return m_wordGrid; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *invalidLabel() const { return m_invalid; }
    QWidget *bottomPanel() const { return m_panel; }
    QMenu *popupMenu() const { return m_popup; }
    QAction *saveAsAction() const { return m_saveAs; }
    QAction *closeAction() const { return m_close; }
    QAction *copyAction() const { return m_copy; }

    void setStatus(const QString &text);
    // "Some invalid Urls have been found.": the label shows and the panel grows to hold it.
    void showInvalidUrls(const QString &text);
    // A Run starts: the word grid holds the given rows, the invalid-address label is hidden.
    void resetForRun(const serp::GridRows &wordRows);
    // The word grid's column widths of a finished Run.
    void widenWordGrid();

    void saveAs();

signals:
    void closed();
    // An address chosen to be shown in the main window's browser.
    void openInBrowserRequested(const QString &address);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void placeChildren();
    void layOutResultRows(int first, int last);
    void setPanelHeight(int twipsHigh, int labelTopTwips);
    void openPopup(QTableView *grid, const QPoint &globalPos);
    void copyCurrentCell();
    void copyWordAddress(const QModelIndex &index);

    store::ShellPort &m_shell;
    std::function<QString()> m_phrase;
    SerpGridModel *m_resultModel = nullptr;
    SerpGridModel *m_wordModel = nullptr;
    QWidget *m_area = nullptr;
    QTableView *m_resultGrid = nullptr;
    QTableView *m_wordGrid = nullptr;
    QWidget *m_panel = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_invalid = nullptr;
    QMenu *m_popup = nullptr;
    QAction *m_saveAs = nullptr;
    QAction *m_close = nullptr;
    QAction *m_copy = nullptr;
    QTableView *m_popupGrid = nullptr;
    ResultListMenu *m_resultMenu = nullptr;
    ResultListMenu *m_wordMenu = nullptr;
    int m_panelHeight = 0;
};

} // namespace qm::gui
