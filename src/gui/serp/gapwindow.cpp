/*
 * Gap analysis window: the user gives a phrase or terms, their own page and a saved file of top
 * results; run reads up to ten result addresses from that file, starts a GapRun and shows its
 * report in three read-only tables. The report and its terms are kept so chooseSaveFile can write
 * them as a workbook or as an HTML report.
 */
#include "gui/serp/gapwindow.h"

#include "gui/common/appsession.h"
#include "report/gapreport.h"
#include "serp/gaprows.h"
#include "serp/gaprun.h"
#include "serp/gapworkbook.h"
#include "serp/resultlinks.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm::gui {

namespace {

// Both extensions match case-insensitively, so "Report.HTM" counts as HTML.
bool isHtmlReportPath(const QString &path)
{
    return path.endsWith(u".html", Qt::CaseInsensitive) ||
           path.endsWith(u".htm", Qt::CaseInsensitive);
}

// The first row is the header and each later row becomes one table row, so three rows give a
// header and two data rows; items are made only for the cells a row has, so a short row leaves its
// last cells empty.
void fillTable(QTableWidget *table, const QList<QStringList> &rows)
{
    table->clear();
    if (rows.isEmpty())
        return;
    table->setColumnCount(int(rows.constFirst().size()));
    table->setHorizontalHeaderLabels(rows.constFirst());
    table->setRowCount(int(rows.size() - 1));
    for (qsizetype r = 1; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows.at(r).size(); ++c)
            table->setItem(int(r - 1), int(c), new QTableWidgetItem(rows.at(r).at(c)));
    }
    // Columns are sized to their contents first, then any wider than 260 pixels is capped so one
    // long address cannot push the others out of view.
    table->resizeColumnsToContents();
    for (int c = 0; c < table->columnCount(); ++c)
        table->setColumnWidth(c, qMin(table->columnWidth(c), 260));
}

// A text holding an anchor or html tag is parsed as a results page, anything else as a plain list;
// a file that cannot be opened gives an empty list, which run() reports as missing input.
QStringList resultAddresses(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    const bool html =
        text.contains(u"<a ", Qt::CaseInsensitive) || text.contains(u"<html", Qt::CaseInsensitive);
    QStringList addresses;
    for (const serp::ResultLink &link :
         html ? serp::readResultLinks(text, QString()).results : serp::readResultList(text))
        addresses.append(link.address);
    return addresses;
}

} // namespace

GapWindow::GapWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmGap"));
    setWindowTitle(QStringLiteral("Gap analysis"));
    m_phrase = new QLineEdit(this);
    m_phrase->setObjectName(QStringLiteral("txtGapPhrase"));
    m_terms = new QPlainTextEdit(this);
    m_terms->setObjectName(QStringLiteral("txtGapTerms"));
    m_terms->setPlaceholderText(QStringLiteral("One term a line (empty: the phrase)"));
    m_terms->setFixedHeight(70);
    m_page = new QLineEdit(this);
    m_page->setObjectName(QStringLiteral("txtGapPage"));
    m_page->setPlaceholderText(QStringLiteral("https://your.site/page"));
    m_results = new QLineEdit(this);
    m_results->setObjectName(QStringLiteral("txtGapResults"));
    m_results->setPlaceholderText(QStringLiteral("Saved results page (HTML) or list (CSV, text)"));
    auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QStringLiteral("cmdGapBrowse"));
    m_run = new QPushButton(QStringLiteral("Run"), this);
    m_run->setObjectName(QStringLiteral("cmdGapRun"));
    m_save = new QPushButton(QStringLiteral("Save..."), this);
    m_save->setObjectName(QStringLiteral("cmdGapSave"));
    // Save stays disabled until the first report is shown.
    m_save->setEnabled(false);

    auto *resultsRow = new QHBoxLayout;
    resultsRow->addWidget(m_results, 1);
    resultsRow->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Phrase:"), m_phrase);
    form->addRow(QStringLiteral("Terms:"), m_terms);
    form->addRow(QStringLiteral("Your page:"), m_page);
    form->addRow(QStringLiteral("Top results:"), resultsRow);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabGap"));
    for (const QString &name :
         {QStringLiteral("Pages"), QStringLiteral("Terms"), QStringLiteral("Summary")}) {
        auto *table = new QTableWidget(m_tabs);
        table->setObjectName(QStringLiteral("flxGap") + name);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->verticalHeader()->hide();
        m_tabs->addTab(table, name);
    }
    m_status = new QLabel(QStringLiteral("Ready"), this);
    m_status->setObjectName(QStringLiteral("lblGapStatus"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_run);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_tabs, 1);
    resize(980, 620);

    connect(browse, &QPushButton::clicked, this, &GapWindow::chooseResultsFile);
    connect(m_run, &QPushButton::clicked, this, &GapWindow::run);
    connect(m_save, &QPushButton::clicked, this, &GapWindow::chooseSaveFile);
}

QTableWidget *GapWindow::table(int index) const
{
    // Every tab made in the constructor is a table; an index with no table gives null.
    return qobject_cast<QTableWidget *>(m_tabs->widget(index));
}

void GapWindow::chooseResultsFile()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Top results"), QString(),
        QStringLiteral("Results (*.html *.htm *.csv *.txt);;All files (*)"));
    if (!path.isEmpty())
        m_results->setText(path);
}

void GapWindow::chooseSaveFile()
{
    const QString workbookFilter = QStringLiteral("Workbook (*.xlsx)");
    QString filter = workbookFilter;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save gap analysis"), QStringLiteral("Gap analysis.xlsx"),
        workbookFilter + QStringLiteral(";;HTML report (*.html)"), &filter);
    if (path.isEmpty())
        return;
    // The chosen filter or an .html/.htm name decides the format: "report.htm" under the workbook
    // filter is still HTML and kept as typed, "report" under the HTML filter becomes
    // "report.html", "data" under the workbook filter becomes "data.xlsx".
    const bool html = filter != workbookFilter || isHtmlReportPath(path);
    const QString suffix = html ? QStringLiteral(".html") : QStringLiteral(".xlsx");
    saveReport(path.endsWith(suffix, Qt::CaseInsensitive) || (html && isHtmlReportPath(path))
                   ? path
                   : path + suffix);
}

bool GapWindow::saveReport(const QString &path)
{
    // Nothing is saved before a run has finished; the status is left as it was.
    if (!m_report)
        return false;
    // The format is chosen again from the final name, which chooseSaveFile has already given a
    // matching extension.
    const qm::store::SaveResult saved = isHtmlReportPath(path)
                                            ? report::saveGapReport(path, *m_report, m_reportTerms)
                                            : serp::saveGapWorkbook(path, *m_report, m_reportTerms);
    m_status->setText(saved ? QStringLiteral("Saved to %1").arg(QDir::toNativeSeparators(path))
                            : QStringLiteral("Could not save %1: %2")
                                  .arg(QDir::toNativeSeparators(path), saved.errorText()));
    return saved.ok();
}

void GapWindow::run()
{
    if (m_job)
        return; // one analysis at a time
    QStringList terms = m_terms->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    for (QString &term : terms)
        term = term.trimmed();
    // Lines of only spaces become empty after trimming and are removed here; with no term left,
    // the trimmed phrase is the only term.
    terms.removeAll(QString());
    if (terms.isEmpty() && !m_phrase->text().trimmed().isEmpty())
        terms.append(m_phrase->text().trimmed());
    // At most the first ten addresses of the file are compared.
    const QStringList top = resultAddresses(m_results->text()).mid(0, 10);
    if (terms.isEmpty() || m_page->text().trimmed().isEmpty() || top.isEmpty()) {
        m_status->setText(QStringLiteral("Give a phrase or terms, your page and a file of top "
                                         "results that holds result addresses."));
        return;
    }
    serp::GapRunSettings settings;
    settings.terms = terms;
    settings.topAddresses = top;
    settings.ownAddress = m_page->text().trimmed();
    settings.politeness = AppSession::instance().politeness();
    m_job = new serp::GapRun(this);
    m_run->setEnabled(false);
    // The count includes the user's own page, so ten top results read as 11 pages.
    m_status->setText(QStringLiteral("Reading %1 pages...").arg(top.size() + 1));
    connect(m_job, &serp::GapRun::pageRead, this, [this](qsizetype done, qsizetype total) {
        m_status->setText(QStringLiteral("Read %1 of %2 pages").arg(done).arg(total));
    });
    // terms is captured by value so the report is shown with this run's terms even if the box is
    // edited meanwhile.
    connect(m_job, &serp::GapRun::finished, this, [this, terms] {
        showReport(m_job->report(), terms);
        // deleteLater rather than delete, since this handler runs inside the run's own finished
        // signal; clearing m_job lets run() start another.
        m_job->deleteLater();
        m_job = nullptr;
        m_run->setEnabled(true);
        emit finished();
    });
    // The handlers are connected before start, so a run that reports at once still reaches them.
    m_job->start(settings);
}

void GapWindow::showReport(const serp::GapReport &report, const QStringList &terms)
{
    m_report = report;
    m_reportTerms = terms;
    m_save->setEnabled(true);
    // The tables follow the tab order built in the constructor: 0 pages, 1 terms, 2 summary.
    fillTable(table(0), serp::gapPageRows(report, terms));
    fillTable(table(1), serp::gapTermRows(report));
    fillTable(table(2), serp::gapSummaryRows(report));
    qsizetype unread = 0;
    // A top page is unread when its failure text is not empty; ten pages with two failures show "8
    // top pages compared with yours; 2 could not be read".
    for (const serp::GapPageRow &row : report.topPages)
        unread += row.page.failure.isEmpty() ? 0 : 1;
    m_status->setText(QStringLiteral("%1 top pages compared with yours; %2 could not be read")
                          .arg(report.topPages.size() - unread)
                          .arg(unread));
}

} // namespace qm::gui
