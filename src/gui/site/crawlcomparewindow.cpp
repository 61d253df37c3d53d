/*
 * Builds a top-level window that lists the changes between two stored runs through a sort proxy,
 * under a heading that names both runs and a note shown only for partial runs, above a count
 * summary. The list keeps the comparison's order until a heading is clicked. Saving walks the
 * proxy, so files follow the order shown. The owner adds row actions and the HTML report
 * afterwards through offerRowActions and offerReport, and the report button stays disabled until a
 * writer is given. Size and place are worked out from the screen, then overridden by remembered
 * geometry.
 */
#include "gui/site/crawlcomparewindow.h"

#include "gui/common/resultlistmenu.h"
#include "gui/common/userprompts.h"
#include "gui/common/windowmemory.h"
#include "gui/site/crawlchangemodel.h"
#include "gui/site/listcolumnfit.h"
#include "gui/site/siteanalysiswindow.h"
#include "gui/site/storedruntext.h"
#include "history/changesfile.h"
#include "store/registrystore.h"
#include "store/workbookwriter.h"
#include "text/messagebox.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace qm::gui {

namespace {

// Names a run by its id and its date text; the heading uses it for both runs.
QString runCaption(const history::CrawlRun &run)
{
    return QStringLiteral("run %1 of %2").arg(run.id).arg(runDateText(run));
}

// Each figure is the size of one list in the comparison, in the order added, removed, broken,
// mended, changed.
QString summaryText(const history::CrawlComparison &comparison)
{
    return QStringLiteral("%1 added, %2 removed, %3 broken, %4 mended, %5 changed")
        .arg(comparison.added.size())
        .arg(comparison.removed.size())
        .arg(comparison.broken.size())
        .arg(comparison.mended.size())
        .arg(comparison.changed.size());
}

} // namespace

// The model is built once from the comparison's rows. Copies of both runs are kept because the
// proposed file names need their ids and address.
CrawlCompareWindow::CrawlCompareWindow(const history::CrawlRun &older,
                                       const history::CrawlRun &newer,
                                       const history::CrawlComparison &comparison, QWidget *owner)
    : QWidget(owner, Qt::Window), m_older(older), m_newer(newer),
      m_model(new CrawlChangeModel(history::changeRows(comparison), this)),
      m_sorted(new QSortFilterProxyModel(this))
{
    setObjectName(QStringLiteral("frmCrawlCompare"));
    // The window frees itself when closed, so the owner must not use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Compare: ") + newer.address);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortCaseSensitivity(Qt::CaseInsensitive);

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("lblRuns"));
    heading->setTextFormat(Qt::PlainText);
    heading->setText(QStringLiteral("%1: %2 compared with %3")
                         .arg(newer.address, runCaption(newer), runCaption(older)));
    layout->addWidget(heading);
    // Said before any count: a partial side makes "removed" pages doubtful.
    m_partialNote = new QLabel(partialComparisonNote(older, newer), this);
    m_partialNote->setObjectName(QStringLiteral("lblPartial"));
    m_partialNote->setTextFormat(Qt::PlainText);
    m_partialNote->setWordWrap(true);
    // partialComparisonNote gives an empty text when neither side is partial, and the hidden label
    // then takes no room.
    m_partialNote->setVisible(!m_partialNote->text().isEmpty());
    QFont bold = m_partialNote->font();
    bold.setBold(true);
    m_partialNote->setFont(bold);
    layout->addWidget(m_partialNote);

    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("lstChanges"));
    m_view->setModel(m_sorted);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAlternatingRowColors(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Enabling sorting sorts at once by the header's current indicator column, which is why
    // sort(-1) must come after this line and not before it.
    m_view->setSortingEnabled(true);
    m_view->header()->setSortIndicatorShown(false);
    m_sorted->sort(-1); // the comparison's own order until a heading is clicked
    // Once sorted, the heading shows by what.
    connect(m_view->header(), &QHeaderView::sectionClicked, m_view->header(),
            [header = m_view->header()] { header->setSortIndicatorShown(true); });
    layout->addWidget(m_view, 1);

    m_summary = new QLabel(summaryText(comparison), this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    layout->addWidget(m_summary);

    auto *buttons = new QHBoxLayout;
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    m_save = new QPushButton(QStringLiteral("&Save..."), this);
    m_save->setObjectName(QStringLiteral("cmdSave"));
    m_saveReport = new QPushButton(QStringLiteral("Save &report..."), this);
    m_saveReport->setObjectName(QStringLiteral("cmdSaveReport"));
    // Stays disabled until offerReport receives a writer, and the tooltip says why in the
    // meantime.
    m_saveReport->setEnabled(false);
    m_saveReport->setToolTip(
        QStringLiteral("A report is made of two runs that read links as a browser does."));
    buttons->addWidget(close);
    buttons->addStretch(1);
    buttons->addWidget(m_saveReport);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_save, &QPushButton::clicked, this, &CrawlCompareWindow::save);
    connect(m_saveReport, &QPushButton::clicked, this, &CrawlCompareWindow::chooseReportFile);
    // Escape closes the window and the platform Save key saves, just as the buttons do.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    auto *saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, &CrawlCompareWindow::save);

    // Wide enough for an address and the old and new texts side by side, where the screen
    // has room.
    const QScreen *where = owner ? owner->screen() : screen();
    // When no screen is known, the room is taken as 1200 by 600 at the origin.
    const QRect room = where ? where->availableGeometry() : QRect(0, 0, 1200, 600);
    // The size is 1200 by 600, capped at 85% of the room and kept at least 640 by 360. On a 1280
    // by 720 room the cap is 1088 by 612, which gives 1088 by 600.
    resize(QSize(1200, 600).boundedTo(room.size() * 85 / 100).expandedTo(QSize(640, 360)));
    if (owner) {
        // Over the site window, inside the screen.
        QRect placed(QPoint(), size());
        placed.moveCenter(owner->window()->geometry().center());
        // The window is centred on the owner's window, then slid inward so that its edges stay
        // inside the room when that centre lies near a screen edge.
        placed.moveLeft(std::clamp(placed.left(), room.left(), room.right() - placed.width()));
        placed.moveTop(std::clamp(placed.top(), room.top(), room.bottom() - placed.height()));
        move(placed.topLeft());
    }
    // A size and place the user gave it last time win over the above.
    new WindowMemory(*this, store::RegistryStore());
}

void CrawlCompareWindow::offerRowActions(store::ShellPort &shell)
{
    // The menu reads addresses from the Url column and passes chosen ones on through this window's
    // openInBrowserRequested signal.
    new ResultListMenu(*m_view, CrawlChangeModel::UrlColumn, shell,
                       [this](const QString &address) { emit openInBrowserRequested(address); });
}

void CrawlCompareWindow::offerReport(ReportWriter writer)
{
    m_writeReport = std::move(writer);
    // An empty writer disables the button again. Once a writer is given the tooltip is cleared;
    // otherwise the explanation stays.
    m_saveReport->setEnabled(bool(m_writeReport));
    m_saveReport->setToolTip(m_writeReport ? QString() : m_saveReport->toolTip());
}

void CrawlCompareWindow::chooseReportFile()
{
    // The suggested name puts the newer run first: for newer run 12 and older run 9 it reads "host
    // audit 12 since 9.html", and an address with no host gives "site".
    const QString host = QUrl(m_newer.address).host();
    const QString name = QStringLiteral("%1 audit %2 since %3.html")
                             .arg(host.isEmpty() ? QStringLiteral("site") : host)
                             .arg(m_newer.id)
                             .arg(m_older.id);
    const QString path = askSaveFileName(this, QStringLiteral("Save report"), name,
                                         QStringLiteral("HTML report (*.html)"));
    // A cancelled dialog gives an empty path and nothing is written. A name that lacks the .html
    // ending, in any letter case, has it added.
    if (!path.isEmpty())
        saveReport(path.endsWith(u".html", Qt::CaseInsensitive) ? path
                                                                : path + QStringLiteral(".html"));
}

bool CrawlCompareWindow::saveReport(const QString &path)
{
    // Without a writer nothing is tried and no message is shown.
    if (!m_writeReport)
        return false;
    const store::SaveResult saved = m_writeReport(path);
    if (!saved) {
        showMessage(this, QStringLiteral("The report cannot be saved: ") + saved.errorText(),
                    text::MessageKind::Warning);
        return false;
    }
    // The tooltip then shows where the last report was written.
    m_saveReport->setToolTip(QStringLiteral("Saved as ") + path);
    return true;
}

// The columns are fitted once the list has its width.
void CrawlCompareWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Columns are fitted on the first show only, so widths the user changes later are kept.
    if (m_columnsFitted)
        return;
    m_columnsFitted = true;
    // The five flags follow the columns in model order: Change, Url, Name, Old, New.
    fitColumnsToContents(*m_view, {0, 1, 0, 1, 1});
}

QList<history::ChangeRow> CrawlCompareWindow::shownRows() const
{
    QList<history::ChangeRow> rows;
    rows.reserve(m_sorted->rowCount());
    // Walks the proxy's rows from top to bottom and maps each one back to the model, so the result
    // follows the current sort; column 0 serves only to get a row index.
    for (int row = 0; row < m_sorted->rowCount(); ++row) {
        const QModelIndex source = m_sorted->mapToSource(m_sorted->index(row, 0));
        rows.append(m_model->rows().at(source.row()));
    }
    return rows;
}

QString CrawlCompareWindow::proposedFileName() const
{
    const QString host = QUrl(m_newer.address).host();
    const QString site = host.isEmpty() ? QStringLiteral("site") : host;
    // For older run 9 and newer run 12 on example.org this proposes "example.org changes
    // 9-12.xlsx", with the older id first, unlike the report name.
    return QStringLiteral("%1 changes %2-%3.xlsx").arg(site).arg(m_older.id).arg(m_newer.id);
}

void CrawlCompareWindow::save()
{
    const QString folder = SiteAnalysisWindow::dataFolder();
    const QString name = proposedFileName();
    // The name is joined to the folder text directly, with no separator added, and only when that
    // folder exists as a directory.
    const QString path = askSaveFileName(this, QStringLiteral("Save"),
                                         QFileInfo(folder).isDir() ? folder + name : name,
                                         QStringLiteral("Excel Files (*.xlsx);;CSV Files (*.csv)"));
    if (path.isEmpty())
        return;
    // The rows are written in the order the list shows them.
    const store::SaveResult saved = history::saveChangeList(path, shownRows());
    if (!saved) {
        showMessage(this, saved.errorText(), text::MessageKind::Warning);
        return;
    }
    // Cut cells still count as a saved file: their warning comes first, then the usual success
    // message.
    if (saved->cutCells > 0)
        showMessage(this, store::cutCellsWarning(saved->cutCells), text::MessageKind::Warning);
    // kept: users rely on this text, spelling included
    showMessage(this, QStringLiteral("Data save successfuly."), text::MessageKind::Information);
}

} // namespace qm::gui
