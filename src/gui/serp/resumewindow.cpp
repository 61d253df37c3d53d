/*
 * Shows the resume rows of a finished Run: a read-only grid above a chart in a vertical splitter,
 * with disabled copies of the Run's phrase, terms and ranges above both. The rows are taken once,
 * at construction. The chart starts with the last range's shares and follows the range of
 * whichever row becomes current. Columns are refitted when the window shows and each time it
 * becomes active. Closing emits closed().
 */
#include "gui/serp/resumewindow.h"

#include "gui/common/gridcolumnfit.h"
#include "gui/common/resultlistmenu.h"
#include "gui/common/windowmemory.h"
#include "gui/serp/resumechart.h"
#include "gui/serp/serpgridmodel.h"
#include "gui/serp/serpsave.h"
#include "gui/shell/twips.h"
#include "store/registrystore.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace qm::gui {

namespace {

// Blue for both the headings and the first column of the grid.
const QColor kBlue(0, 0, 0xff);

// The lists are only copies of the Run's input, so they are disabled.
QListWidget *disabledList(QWidget *parent, const QString &name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setEnabled(false);
    return list;
}

} // namespace

ResumeWindow::ResumeWindow(store::ShellPort &shell, const serp::GridRows &rows, QWidget *parent)
    : QMainWindow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_shell(shell), m_model(new SerpGridModel(serp::kResumeColumns, 1, this))
{
    setObjectName(QStringLiteral("frmresume"));
    setWindowTitle(QStringLiteral("Resume SERP"));
    setAttribute(Qt::WA_DeleteOnClose);
    // With no rows the grid still shows the resume heading row.
    m_model->setRows(rows.isEmpty() ? serp::GridRows{serp::resumeHeaderRow()} : rows);
    m_model->setHeadingColour(kBlue);
    m_model->setFirstColumnColour(kBlue);
    m_model->setColumnAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);

    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("flxresume"));
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    // Its rows hold counts, no addresses: the menu copies them.
    new ResultListMenu(*m_grid, ResultListMenu::kNoAddress, m_shell, {});
    m_chart = new ResumeChart;
    // The model's rows are read in the default locale.
    m_chart->setData(lastRangeShares(m_model->rows()));
    // The chart shows the range of the row the user picks in the grid.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, m_chart,
            [this](const QModelIndex &current) {
                const ResumeChartData data = rangeSharesAt(m_model->rows(), current.row());
                if (!data.rangeLabel.isEmpty())
                    m_chart->setData(data);
            });

    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(m_grid);
    split->addWidget(m_chart);
    // Grid and chart start at equal heights.
    split->setSizes({twips(4200), twips(4200)});
    auto *centre = new QWidget;
    auto *layout = new QVBoxLayout(centre);
    layout->addWidget(buildInputCopies());
    // The stretch of 1 gives the splitter all the extra height, so the input copies keep their
    // size.
    layout->addWidget(split, 1);
    setCentralWidget(centre);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    m_saveAs = file->addAction(QStringLiteral("&Save As... "), this, &ResumeWindow::saveAs);
    m_saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    m_close = file->addAction(QStringLiteral("Close"), this, &QWidget::close);
    // The designed size is the first; the grid and the chart grow with the window.
    resize(twips(14400), twips(10200));
    new WindowMemory(*this, store::RegistryStore());
}

// Builds a three-column grid of labels, the phrase box and the three lists. The terms list spans
// rows 3 and 4 of column 0, while From and To sit under their labels in row 4. Columns stretch
// 3:1:1, and every list is fixed at 900 twips high.
QWidget *ResumeWindow::buildInputCopies()
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    m_phrase = new QLineEdit;
    m_phrase->setObjectName(QStringLiteral("Direccion1"));
    m_phrase->setEnabled(false);
    m_terms = disabledList(box, QStringLiteral("List1"));
    m_from = disabledList(box, QStringLiteral("List2"));
    m_to = disabledList(box, QStringLiteral("List3"));
    for (QListWidget *list : {m_terms, m_from, m_to})
        list->setFixedHeight(twips(900));
    grid->addWidget(new QLabel(QStringLiteral("Query Search Engine for:")), 0, 0, 1, 3);
    grid->addWidget(m_phrase, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Word / Phrase to Count:")), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Add  SERP Range")), 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("From")), 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("To")), 3, 2);
    grid->addWidget(m_terms, 3, 0, 2, 1);
    grid->addWidget(m_from, 4, 1);
    grid->addWidget(m_to, 4, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return box;
}

// Replaces all four copies. The From and To lists are filled in step, so a range's two ends share
// one index.
void ResumeWindow::setInput(const QString &phrase, const QStringList &terms,
                            const QList<serp::SerpRange> &ranges)
{
    m_phrase->setText(phrase);
    m_terms->clear();
    m_terms->addItems(terms);
    m_from->clear();
    m_to->clear();
    for (const serp::SerpRange &range : ranges) {
        m_from->addItem(QString::number(range.from));
        m_to->addItem(QString::number(range.to));
    }
}

void ResumeWindow::fitColumns()
{
    // Columns are fitted in order, because each fit moves the current cell to that column.
    for (int column = 0; column < serp::kResumeColumns; ++column)
        fitGridColumn(m_grid, column, kCellPadding);
}

void ResumeWindow::saveAs()
{
    // The file name is proposed from the disabled phrase copy, so it is empty until setInput has
    // been called.
    saveSerpGrid(this, m_shell,
                 {QStringLiteral("Save SERP Data"), serp::proposedResumeFileName(m_phrase->text()),
                  serp::SerpGrid::Resume},
                 m_model->rows());
}

void ResumeWindow::showEvent(QShowEvent *event)
{
    // Fitted before the base class shows the window.
    fitColumns();
    QMainWindow::showEvent(event);
}

void ResumeWindow::changeEvent(QEvent *event)
{
    // Refits each time the window becomes active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        fitColumns();
    QMainWindow::changeEvent(event);
}

void ResumeWindow::closeEvent(QCloseEvent *event)
{
    // SerpAnalysis connects this signal to restoreAfterRun.
    emit closed();
    QMainWindow::closeEvent(event);
}

} // namespace qm::gui
