/*
 * Shows a Run's results in two grids that share one central area, with a status panel below them.
 * There is no layout: placeChildren sizes both grids to the area above the panel and puts the
 * panel at the bottom, and it runs whenever the area is resized (through the event filter) or the
 * panel height changes. The result grid lies on top of the word grid. Rows appended to the result
 * model are laid out as they arrive. A right click on either grid rebuilds one shared pop-up:
 * "Copiar" first, then that grid's result-list entries.
 */
#include "gui/serp/resultsetwindow.h"

#include "gui/common/resultlistmenu.h"
#include "gui/common/windowmemory.h"
#include "gui/serp/serpgridmodel.h"
#include "gui/serp/serpsave.h"
#include "gui/shell/twips.h"
#include "store/registrystore.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>

#include <algorithm>

namespace qm::gui {

namespace {

// Panel heights in twips: the plain status panel, and the taller panel used while the
// invalid-address label shows, with the status label moved down to kLabelLowTwips.
constexpr int kPanelTwips = 330;
constexpr int kPanelWithInvalidTwips = 600;
constexpr int kLabelLowTwips = 300;

// Both grids get this setup: read-only, one cell selected at a time, no row numbers, no wrapping,
// and each row one font height plus 4 pixels tall.
QTableView *makeGrid(QWidget *parent, const QString &name, SerpGridModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    return grid;
}

} // namespace

// Both models are parented to this window. The result model takes 2 where the word model takes 1,
// and layOutResultRows reads stored row row + 2 for view row row.
ResultSetWindow::ResultSetWindow(store::ShellPort &shell, std::function<QString()> phrase,
                                 QWidget *parent)
    : QMainWindow(parent), m_shell(shell), m_phrase(std::move(phrase)),
      m_resultModel(new SerpGridModel(serp::kResultSetColumns, 2, this)),
      m_wordModel(new SerpGridModel(serp::kWordGridColumns, 1, this))
{
    setObjectName(QStringLiteral("frmlog"));
    setWindowTitle(QStringLiteral("Resulset"));
    // Closing deletes the window; closeEvent emits closed() first so that holders of a pointer
    // learn of it.
    setAttribute(Qt::WA_DeleteOnClose);

    m_resultModel->setRows(serp::resultSetHeaderRows());
    m_resultModel->setBoldHeadings(true);
    m_resultModel->setColumnAlignment(1, Qt::AlignLeft | Qt::AlignTop);
    for (int column = 0; column < serp::kWordGridColumns; ++column)
        m_wordModel->setColumnAlignment(column, Qt::AlignLeft | Qt::AlignTop);
    // The word grid starts with its heading row and one empty row that is kWordGridColumns wide.
    m_wordModel->setRows({serp::wordGridHeaderRow(), serp::gridRow(serp::kWordGridColumns)});

    m_area = new QWidget(this);
    setCentralWidget(m_area);
    // Both grids are children of m_area and placeChildren gives them the same rectangle, so they
    // overlap exactly.
    m_wordGrid = makeGrid(m_area, QStringLiteral("FlxGrd"), m_wordModel);
    m_resultGrid = makeGrid(m_area, QStringLiteral("flxAux"), m_resultModel);
    // The result grid lies on top: the word grid carries only its dividers.
    m_resultGrid->raise();
    m_resultGrid->setColumnWidth(0, twips(780));
    m_resultGrid->setColumnWidth(1, twips(1770));
    // Headings are read whole: a column is at least as wide as its heading.
    QHeaderView *headings = m_resultGrid->horizontalHeader();
    // Each column is widened to its heading's size hint but never narrowed. For example, a
    // 60-pixel column whose heading needs 90 pixels becomes 90, and the 780- and 1770-twip widths
    // set above are kept when they are already wider.
    for (int column = 0; column < serp::kResultSetColumns; ++column) {
        const int heading = headings->sectionSizeHint(column);
        m_resultGrid->setColumnWidth(column, qMax(m_resultGrid->columnWidth(column), heading));
    }
    // first and last are view rows of the rows just inserted, so only the new rows are spanned or
    // measured.
    connect(m_resultModel, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { layOutResultRows(first, last); });
    m_wordGrid->setColumnWidth(0, twips(1770));
    m_wordGrid->setColumnWidth(1, twips(3090));
    m_wordGrid->setColumnWidth(2, twips(3030));

    m_panel = new QWidget(m_area);
    m_panel->setObjectName(QStringLiteral("Picture1"));
    // The panel paints its own background.
    m_panel->setAutoFillBackground(true);
    m_invalid = new QLabel(m_panel);
    m_invalid->setObjectName(QStringLiteral("lblinvalid"));
    m_invalid->hide();
    m_status = new QLabel(m_panel);
    m_status->setObjectName(QStringLiteral("Label1"));
    QPalette blue = m_status->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 0xff));
    m_status->setPalette(blue);
    // The panel starts at its plain height, with the status label at its top.
    setPanelHeight(kPanelTwips, 0);

    // A context-menu event can reach either the table or its viewport, and eventFilter checks
    // both, so both are watched.
    for (QTableView *grid : {m_resultGrid, m_wordGrid}) {
        grid->viewport()->installEventFilter(this);
        grid->installEventFilter(this);
    }
    connect(m_wordGrid, &QTableView::doubleClicked, this, &ResultSetWindow::copyWordAddress);
    // Watching the area's resize is what keeps the grids and panel placed; nothing else resizes
    // them.
    m_area->installEventFilter(this);
    buildMenus();
    resize(twips(12000), twips(8000));
    // The default size is set before the window is handed to WindowMemory.
    new WindowMemory(*this, store::RegistryStore());
}

void ResultSetWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    m_saveAs = file->addAction(QStringLiteral("Save As..."), this, &ResultSetWindow::saveAs);
    file->addSeparator();
    m_close = file->addAction(QStringLiteral("Close"), this, &QWidget::close);
    // The editing menu is never in the menu bar: it is the grids' pop-up.
    m_popup = new QMenu(QStringLiteral("Edicion"), this);
    m_popup->setObjectName(QStringLiteral("Edicion"));
    m_copy = m_popup->addAction(QStringLiteral("Copiar"), this, &ResultSetWindow::copyCurrentCell);
    const auto openInBrowser = [this](const QString &address) {
        emit openInBrowserRequested(address);
    };
    // The addresses stand in the second column of both grids.
    m_resultMenu =
        new ResultListMenu(*m_resultGrid, 1, m_shell, openInBrowser, ResultListMenu::Popup::Shared);
    m_wordMenu =
        new ResultListMenu(*m_wordGrid, 1, m_shell, openInBrowser, ResultListMenu::Popup::Shared);
}

// For each new view row, reads its stored row and either makes it an address row spanning columns
// 1 to the last, or widens column 1 to fit its text. Rows whose column 1 is empty are left alone.
void ResultSetWindow::layOutResultRows(int first, int last)
{
    const QFontMetrics bold(
        QFont(m_resultGrid->font().family(), m_resultGrid->font().pointSize(), QFont::Bold));
    for (int row = first; row <= last; ++row) {
        // A non-empty column 1 means the row has at least two cells, so cbegin() + 2 below stays
        // in range.
        const serp::GridRow &shown = m_resultModel->rows().at(row + 2);
        const QString word = shown.cells.value(1);
        if (word.isEmpty())
            continue;
        // An address row has no mark, an empty column 0 and an empty cell in every column from 2
        // on.
        const bool addressRow = shown.mark == serp::RowMark::None &&
                                shown.cells.value(0).isEmpty() &&
                                std::all_of(shown.cells.cbegin() + 2, shown.cells.cend(),
                                            [](const QString &cell) { return cell.isEmpty(); });
        if (addressRow) {
            // An address row holds nothing beside the address: it reads across the grid.
            m_resultGrid->setSpan(row, 1, 1, serp::kResultSetColumns - 1);
            continue;
        }
        // The text is measured in bold, plus 12 pixels. For example, a word 150 pixels wide in
        // bold asks for 162, which widens a 120-pixel column; a narrower word never shrinks the
        // column.
        const int wanted = bold.horizontalAdvance(word) + 12;
        if (wanted > m_resultGrid->columnWidth(1))
            m_resultGrid->setColumnWidth(1, wanted);
    }
}

void ResultSetWindow::setStatus(const QString &text)
{
    m_status->setText(text);
    // With no layout, the label only grows to fit new text through adjustSize.
    m_status->adjustSize();
}

void ResultSetWindow::showInvalidUrls(const QString &text)
{
    m_invalid->setText(text);
    m_invalid->adjustSize();
    m_invalid->show();
    // The invalid label takes the top of the panel, so the status label moves down below it and
    // the panel grows to hold both.
    setPanelHeight(kPanelWithInvalidTwips, kLabelLowTwips);
}

void ResultSetWindow::resetForRun(const serp::GridRows &wordRows)
{
    m_wordModel->setRows(wordRows);
    m_invalid->hide();
    // Restores the plain panel that showInvalidUrls may have enlarged.
    setPanelHeight(kPanelTwips, 0);
}

void ResultSetWindow::widenWordGrid()
{
    // Only columns 1 and 2 change; column 0 keeps its width.
    m_wordGrid->setColumnWidth(1, twips(5000));
    m_wordGrid->setColumnWidth(2, twips(2444));
}

void ResultSetWindow::setPanelHeight(int twipsHigh, int labelTopTwips)
{
    // The height is kept in pixels and both labels sit 60 twips from the left. The layout is
    // redone at once, so the grids shrink or grow with the panel.
    m_panelHeight = twips(twipsHigh);
    m_status->move(twips(60), twips(labelTopTwips));
    m_invalid->move(twips(60), 0);
    placeChildren();
}

void ResultSetWindow::placeChildren()
{
    const int width = m_area->width();
    // The grids get what is left above the panel, clamped at 0. For example, an area 500 pixels
    // high with a 22-pixel panel gives 478-pixel grids and a panel starting at y = 478.
    const int gridHeight = qMax(0, m_area->height() - m_panelHeight);
    m_resultGrid->setGeometry(0, 0, width, gridHeight);
    m_wordGrid->setGeometry(0, 0, width, gridHeight);
    m_panel->setGeometry(0, gridHeight, width, m_panelHeight);
}

void ResultSetWindow::saveAs()
{
    // Without a phrase callback the proposed file name is built from an empty phrase.
    const QString phrase = m_phrase ? m_phrase() : QString();
    saveSerpGrid(this, m_shell,
                 {QStringLiteral("Save Resulset Data"), serp::proposedResultSetFileName(phrase),
                  serp::SerpGrid::ResultSet},
                 m_resultModel->rows());
}

void ResultSetWindow::openPopup(QTableView *grid, const QPoint &globalPos)
{
    // Remembered so that "Copiar" copies from the grid the menu was opened on.
    m_popupGrid = grid;
    // "Copiar" leads; the entries of a result list follow it for the row under the pointer.
    const QList<QAction *> entries = m_popup->actions();
    // Every action except "Copiar" is removed, including the separator added last time. Only
    // actions owned by this window or the menu are deleted; others are just taken off.
    for (QAction *entry : entries) {
        if (entry != m_copy) {
            m_popup->removeAction(entry);
            if (entry->parent() == this || entry->parent() == m_popup)
                entry->deleteLater();
        }
    }
    m_popup->addSeparator();
    ResultListMenu *entriesFor = grid == m_resultGrid ? m_resultMenu : m_wordMenu;
    // The entries are chosen for the row under the pointer, so the global position is mapped into
    // the viewport's coordinates.
    entriesFor->addEntries(*m_popup, grid->viewport()->mapFromGlobal(globalPos));
    m_popup->popup(globalPos);
}

void ResultSetWindow::copyCurrentCell()
{
    // Nothing is copied before a pop-up has first been opened.
    if (!m_popupGrid)
        return;
    // Copies the grid's current cell, which need not be the cell under the pointer. The cast holds
    // because both grids were given SerpGridModels in the constructor.
    const QModelIndex current = m_popupGrid->currentIndex();
    const auto *model = static_cast<SerpGridModel *>(m_popupGrid->model());
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(model->cellText(current.row(), current.column()));
}

void ResultSetWindow::copyWordAddress(const QModelIndex &index)
{
    // Whatever column was double-clicked, the address is taken from column 1 of that row and also
    // shown as the grid's tooltip.
    const QString text = m_wordModel->cellText(index.row(), 1);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    m_wordGrid->setToolTip(text);
}

bool ResultSetWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize) {
        placeChildren();
        // Returning false lets the area handle its own resize as well.
        return false;
    }
    if (event->type() == QEvent::ContextMenu) {
        for (QTableView *grid : {m_resultGrid, m_wordGrid}) {
            if (watched == grid || watched == grid->viewport()) {
                openPopup(grid, static_cast<QContextMenuEvent *>(event)->globalPos());
                // The event is consumed so the grids show no menu of their own.
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void ResultSetWindow::closeEvent(QCloseEvent *event)
{
    emit closed();
    QMainWindow::closeEvent(event);
}

} // namespace qm::gui
