/*
 * Ties the site window to the crawl store. Each run the window starts is handed to the recorder. A
 * run the recorder reports as stored, or one the user opens or resumes from the History menu,
 * becomes the shown run, and that number drives the compare, report and audit actions. The store
 * is opened by openStore when first needed and reused once open. Every path checks it and turns a
 * failure into a message or label text rather than stopping the crawl. The History menu is rebuilt
 * each time it is about to show, and a large run's rows are streamed in by a reader that
 * stopReadingRows drops before another run is shown or started.
 */
#include "gui/site/sitehistory.h"

#include "gui/common/appsession.h"
#include "gui/common/userprompts.h"
#include "gui/site/crawlcomparewindow.h"
#include "gui/site/runchooserdialog.h"
#include "gui/site/siteanalysiswindow.h"
#include "gui/site/storedrowsreader.h"
#include "gui/site/storedruntext.h"
#include "history/auditstore.h"
#include "history/crawlcomparison.h"
#include "history/crawlrecorder.h"
#include "history/pagekey.h"
#include "history/partialrun.h"
#include "history/runsettings.h"
#include "report/auditreport.h"
#include "report/auditreportdata.h"
#include "text/messagebox.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>

#include <algorithm>

namespace qm::gui {

// m_recorder is built in the initializer list from m_store, which works because m_store is
// declared before m_recorder and so is constructed first; the window's crawl must already exist,
// since it is dereferenced here.
SiteHistory::SiteHistory(SiteAnalysisWindow &window, const QString &storePath)
    : QObject(&window), m_window(window), m_path(storePath),
      m_recorder(new history::CrawlRecorder(m_store, *window.crawl(), this))
{
    setObjectName(QStringLiteral("siteHistory"));
    connect(&window, &SiteAnalysisWindow::runStarted, this, &SiteHistory::onRunStarted);
    connect(m_recorder, &history::CrawlRecorder::recorded, this, &SiteHistory::onRecorded);
    connect(m_recorder, &history::CrawlRecorder::storeFailed, this, &SiteHistory::onStoreFailed);

    QMenuBar *bar = window.menuBar();
    m_menu = bar->addMenu(QStringLiteral("&History"));
    m_menu->setObjectName(QStringLiteral("mnuHistory"));
    m_compare = new QAction(QStringLiteral("&Compare with..."), this);
    m_compare->setObjectName(QStringLiteral("mnuCompareWith"));
    // Both actions start disabled; refreshCompare turns them on once a run is shown and the window
    // is idle.
    m_compare->setEnabled(false);
    connect(m_compare, &QAction::triggered, this, &SiteHistory::chooseEarlierRun);
    m_saveReport = new QAction(QStringLiteral("Save &report..."), this);
    m_saveReport->setObjectName(QStringLiteral("mnuSaveReport"));
    m_saveReport->setEnabled(false);
    connect(m_saveReport, &QAction::triggered, this, &SiteHistory::chooseReportFile);
    // The menu has no fixed content: fillMenu rebuilds it, the two actions included, each time it
    // is about to open.
    connect(m_menu, &QMenu::aboutToShow, this, &SiteHistory::fillMenu);

    m_state = new QLabel(bar);
    m_state->setObjectName(QStringLiteral("lblHistory"));
    // Plain text so that a store error containing markup characters shows as written.
    m_state->setTextFormat(Qt::PlainText);
    m_state->setContentsMargins(0, 0, 6, 0);
    // The label sits at the right end of the menu bar, beside the menus.
    bar->setCornerWidget(m_state, Qt::TopRightCorner);
}

SiteHistory::~SiteHistory() = default;

history::StoreStatus SiteHistory::openStore()
{
    // When the store is already open, a default status is returned, which callers test as success;
    // a failed open is simply tried again at the next call.
    if (m_store.isOpen())
        return {};
    return m_store.open(m_path);
}

void SiteHistory::showState(const QString &text)
{
    m_state->setToolTip(text);
    // The whole text goes to the tooltip, while the label shows it cut to 420 pixels with an
    // ellipsis, so a long error does not stretch the label.
    m_state->setText(m_state->fontMetrics().elidedText(text, Qt::ElideRight, 420));
    // The menu bar places its corner widget again only when the widget is shown anew.
    m_state->hide();
    m_state->show();
}

void SiteHistory::refreshCompare()
{
    const bool idle = !m_window.isRunning();
    // Compare needs at least one earlier run of the same address; earlierRuns returns none when no
    // run is shown, so a shown run of 0 disables it.
    m_compare->setEnabled(idle && !earlierRuns().isEmpty());
    // The && chain short-circuits: the store is opened and asked about an audit only when the
    // window is idle and a run is shown.
    m_saveReport->setEnabled(idle && m_shownRun != 0 && openStore() &&
                             history::AuditStore(m_store).isAudited(m_shownRun));
}

void SiteHistory::refreshAudit()
{
    // Any failure (no shown run, a store that cannot open, a run with no audit) hides the audit
    // tabs.
    if (m_shownRun != 0 && openStore() && history::AuditStore(m_store).isAudited(m_shownRun))
        m_window.showAudit(history::AuditStore(m_store).database(), m_shownRun);
    else
        m_window.hideAudit();
}

void SiteHistory::chooseReportFile()
{
    const QString path =
        askSaveFileName(&m_window, QStringLiteral("Save report"), QStringLiteral("Site audit.html"),
                        QStringLiteral("HTML report (*.html)"));
    // A cancelled dialog gives an empty path and nothing is saved; otherwise ".html" is added
    // unless the name already ends in it in any letter case, e.g. "site" becomes "site.html" while
    // "Site.HTML" is kept.
    if (!path.isEmpty())
        saveReport(path.endsWith(u".html", Qt::CaseInsensitive) ? path
                                                                : path + QStringLiteral(".html"));
}

bool SiteHistory::saveReport(const QString &path)
{
    // Refuses while a crawl runs or when no run is shown, returning false without a message.
    if (m_shownRun == 0 || m_window.isRunning())
        return false;
    // An older run of 0 asks for a report of this run alone, with no comparison.
    const qm::store::SaveResult saved = writeReport(path, m_shownRun, 0);
    if (!saved) {
        showMessage(&m_window, QStringLiteral("The report cannot be saved: ") + saved.errorText(),
                    text::MessageKind::Warning);
        return false;
    }
    showState(QStringLiteral("Report of run %1 saved").arg(m_shownRun));
    return true;
}

qm::store::SaveResult SiteHistory::writeReport(const QString &path, qint64 run, qint64 older)
{
    // Each stage folds its failure into the next stage's result type, so a store that cannot open
    // comes back as a Source save error carrying the store's text.
    const history::StoreStatus opened = openStore();
    const qm::report::AuditReportResult data =
        opened ? qm::report::readAuditReport(m_store, run, qm::audit::AuditThresholds(), older)
               : qm::report::AuditReportResult(
                     qm::text::fail(qm::report::ReportError::Store, opened.errorText()));
    return data ? qm::report::saveAuditReport(path, data.value())
                : qm::store::SaveResult(
                      qm::text::fail(qm::store::SaveError::Source, data.errorText()));
}

void SiteHistory::onRunStarted(const QString &siteUrl)
{
    // A new run replaces whatever was shown; the row reader is dropped first so that its slices do
    // not land in the new run's lists.
    stopReadingRows();
    m_shownRun = 0;
    m_compare->setEnabled(false);
    m_window.hideAudit();
    // A store failure only changes the label; the crawl itself goes on unrecorded.
    if (const history::StoreStatus opened = openStore(); !opened) {
        showState(QStringLiteral("Not stored: ") + opened.errorText());
        return;
    }
    const history::RunStart start =
        history::runStart(siteUrl, m_window.crawl()->options(), QDateTime::currentDateTimeUtc());
    if (!m_recorder->begin(start)) {
        showState(QStringLiteral("Not stored: ") + m_recorder->failure());
        return;
    }
    // The label names the run number the recorder has just given the run.
    showState(QStringLiteral("Storing as run %1").arg(m_recorder->runId()));
}

void SiteHistory::onRecorded(qint64 run)
{
    // A recorded signal that comes when the recorder is not recording is ignored.
    if (!m_recorder->isRecording())
        return;
    // The run just stored becomes the shown run, so compare, report and audit act on it.
    m_shownRun = run;
    showState(QStringLiteral("Stored as run %1").arg(run));
    refreshCompare();
    refreshAudit();
    emit runStored(run);
}

void SiteHistory::onStoreFailed(const QString &reason)
{
    // The label names the recorder's run and the reason, e.g. "Stored only in part (run 12): "
    // followed by the reason text.
    showState(
        QStringLiteral("Stored only in part (run %1): %2").arg(m_recorder->runId()).arg(reason));
}

void SiteHistory::fillMenu()
{
    m_menu->clear();
    // clear() leaves a submenu of an earlier showing in place.
    delete m_menu->findChild<QMenu *>(QStringLiteral("mnuResume"));
    // The two actions are owned by this object rather than by the menu, so clear() does not delete
    // them and they are added again here on each showing.
    m_menu->addAction(m_compare);
    m_menu->addAction(m_saveReport);
    m_menu->addSeparator();
    // Whether a crawl runs is read once and used for every entry built below.
    const bool idle = !m_window.isRunning();
    // On a store failure, compare is forced off and a disabled entry shows why.
    if (const history::StoreStatus opened = openStore(); !opened) {
        m_compare->setEnabled(false);
        m_menu->addAction(QStringLiteral("Not available: ") + opened.errorText())
            ->setEnabled(false);
        return;
    }
    refreshCompare();
    history::StoreResult<QList<history::CrawlRun>> stored = m_store.runs();
    if (!stored) {
        m_menu->addAction(QStringLiteral("Not available: ") + stored.errorText())
            ->setEnabled(false);
        return;
    }
    QList<history::CrawlRun> runs = stored.value();
    if (runs.isEmpty()) {
        m_menu->addAction(QStringLiteral("No stored runs"))->setEnabled(false);
        return;
    }
    // The list from runs() is turned around before the first kMenuRuns (30) are taken; e.g. with
    // 45 stored runs, the menu shows stored positions 45 down to 16.
    std::reverse(runs.begin(), runs.end());
    for (const history::CrawlRun &run : runs.mid(0, kMenuRuns)) {
        QAction *entry = m_menu->addAction(runMenuText(run));
        entry->setData(run.id);
        // Run entries are greyed while a crawl runs; showRun checks this again in any case.
        entry->setEnabled(idle);
        const qint64 id = run.id;
        // The id is captured by value; the entry and its connection go with the next clear(), so
        // the lambda never outlives its entry.
        connect(entry, &QAction::triggered, this, [this, id] { openRun(id); });
    }
    // Only runs that are in the menu can appear under Resume.
    addResumeMenu(runs.mid(0, kMenuRuns), idle);
}

// "Resume": the listed runs that stopped before their end and can go on.
void SiteHistory::addResumeMenu(const QList<history::CrawlRun> &runs, bool idle)
{
    QList<history::CrawlRun> resumable;
    for (const history::CrawlRun &run : runs) {
        // The store query is made only for runs that pass the two cheaper tests: standard mode and
        // stopped before the end.
        if (run.mode == u"standard" && history::isPartialRun(run) &&
            history::resumableRun(m_store, run.id))
            resumable.append(run);
    }
    if (resumable.isEmpty())
        return;
    m_menu->addSeparator();
    QMenu *resume = m_menu->addMenu(QStringLiteral("&Resume"));
    resume->setObjectName(QStringLiteral("mnuResume"));
    // Disabling the submenu greys all of its entries while a crawl runs.
    resume->setEnabled(idle);
    for (const history::CrawlRun &run : std::as_const(resumable)) {
        QAction *entry = resume->addAction(runMenuText(run));
        entry->setProperty("resumeRun", run.id);
        const qint64 id = run.id;
        connect(entry, &QAction::triggered, this, [this, id] { resumeRun(id); });
    }
}

// options holds the stored run's settings without their secret values; each secret is filled in by
// name from the window's current crawl settings.
bool SiteHistory::takeSecrets(const history::ResumableRun &run, qm::site::SiteCrawlOptions &options)
{
    const qm::web::SiteRequests &current = m_window.crawl()->options().requests;
    QStringList missing;
    // Only headers the run marks as secret are looked up; other headers keep their stored values.
    for (qm::web::SiteRequests::Header &header : options.requests.headers) {
        if (!run.secretHeaders.contains(header.name))
            continue;
        const auto given = std::find_if(current.headers.cbegin(), current.headers.cend(),
                                        [&](const auto &h) { return h.name == header.name; });
        if (given == current.headers.cend())
            missing.append(header.name);
        else
            header.value = given->value;
    }
    // Every cookie is looked up: each one needs a cookie of the same name in the current settings,
    // or it counts as missing.
    for (qm::web::SiteRequests::Cookie &cookie : options.requests.cookies) {
        const auto given = std::find_if(current.cookies.cbegin(), current.cookies.cend(),
                                        [&](const auto &c) { return c.name == cookie.name; });
        if (given == current.cookies.cend())
            missing.append(cookie.name);
        else
            cookie.value = given->value;
    }
    if (run.needsPassword()) {
        // The password is taken only for the same user; a different user name or an empty current
        // password counts as missing.
        if (current.authUser != options.requests.authUser || current.authPassword.isEmpty())
            missing.append(QStringLiteral("the password of ") + options.requests.authUser);
        else
            options.requests.authPassword = current.authPassword;
    }
    if (missing.isEmpty())
        return true;
    // All missing names are listed in one message, joined by commas, e.g. "Authorization, session,
    // the password of bob".
    showMessage(&m_window,
                QStringLiteral("The run cannot go on: it sent secrets that were never stored (%1). "
                               "Give them in the crawl settings first.")
                    .arg(missing.join(QStringLiteral(", "))),
                text::MessageKind::Warning);
    return false;
}

bool SiteHistory::resumeRun(qint64 run)
{
    if (m_window.isRunning())
        return false;
    // A store that cannot open is turned into a failed lookup, so the single check below covers
    // both cases.
    const history::StoreStatus opened = openStore();
    const history::StoreResult<history::ResumableRun> found =
        opened ? history::resumableRun(m_store, run)
               : history::StoreResult<history::ResumableRun>(opened.failure());
    if (!found) {
        showMessage(&m_window, QStringLiteral("The run cannot go on: ") + found.errorText(),
                    text::MessageKind::Warning);
        return false;
    }
    // This copy of the stored settings is what takeSecrets fills in and what the crawl resumes
    // with.
    qm::site::SiteCrawlOptions options = found->options;
    // The continued run's rows follow the stored ones: those are all in the list first.
    if (!takeSecrets(found.value(), options) || !showRun(run, RowsReading::AtOnce))
        return false;
    // continueRun fills point with where the stored run left off, and crawl->resume starts from
    // there.
    qm::site::ResumePoint point;
    // The stored rows are already on show at this point, so a failure here leaves the stopped run
    // open in the window.
    if (!m_recorder->continueRun(run, &point)) {
        showMessage(&m_window, QStringLiteral("The run cannot go on: ") + m_recorder->failure(),
                    text::MessageKind::Warning);
        return false;
    }
    qm::site::SiteCrawl *crawl = m_window.crawl();
    // The window's own settings come back once the continued run is over.
    const qm::site::SiteCrawlOptions before = crawl->options();
    // before is copied before setOptions replaces the settings; the single-shot connection puts
    // them back at the first finished signal and then drops itself.
    connect(
        crawl, &qm::site::SiteCrawl::finished, this, [crawl, before] { crawl->setOptions(before); },
        Qt::SingleShotConnection);
    crawl->setOptions(options);
    // The politeness comes from the app session rather than from the stored run.
    crawl->setPoliteness(AppSession::instance().politeness());
    m_window.hideAudit();
    // No run counts as shown while the crawl extends one, so compare and report stay off until it
    // is recorded again.
    m_shownRun = 0;
    m_compare->setEnabled(false);
    m_saveReport->setEnabled(false);
    // Analyze is turned off and Stop on, as for a crawl that is running.
    m_window.analyzeButton()->setEnabled(false);
    m_window.stopButton()->setEnabled(true);
    crawl->resume(found->run.address, point);
    showState(QStringLiteral("Resuming run %1").arg(run));
    return true;
}

bool SiteHistory::openRun(qint64 run)
{
    return showRun(run, RowsReading::InSlices);
}

bool SiteHistory::showRun(qint64 run, RowsReading reading)
{
    if (m_window.isRunning())
        return false;
    // An earlier reader is dropped even if this open later fails.
    stopReadingRows();
    const history::StoreStatus opened = openStore();
    // A large run's rows are read on a thread a slice at a time, so opening it never holds
    // the window up; the rest of it is small and read at once.
    const history::StoreResult<history::CrawlRun> found =
        opened ? m_store.run(run) : history::StoreResult<history::CrawlRun>(opened.failure());
    // Rows are left for later only for InSlices and a run with more stored rows than
    // m_rowsReadAtOnce (20000 by default); e.g. a 25000-row run opened from the menu streams its
    // rows in, while the same run resumed reads them all at once.
    const bool readLater =
        reading == RowsReading::InSlices && found && found->rows > m_rowsReadAtOnce;
    const history::StoreResult<history::StoredCrawl> crawl =
        found ? m_store.load(run, readLater ? history::CrawlStore::StoredRows::Left
                                            : history::CrawlStore::StoredRows::Read)
              : history::StoreResult<history::StoredCrawl>(found.failure());
    if (!crawl) {
        // A missing run gets its own wording with the number; any other error shows the store's
        // text.
        const QString why = crawl.kind() == history::StoreError::NoSuchRun
                                ? QStringLiteral("no run %1 is stored").arg(run)
                                : crawl.errorText();
        showMessage(&m_window, QStringLiteral("The run cannot be opened: ") + why,
                    text::MessageKind::Warning);
        return false;
    }
    // Pending is set before the lists are filled and the reader is started after, so the window
    // knows more rows are coming when it shows the first part.
    if (readLater)
        m_window.setRowsPending(true);
    m_window.showEndedRun(crawl->rows, crawl->brokenLinks, crawl->problems,
                          storedRunNote(crawl->run));
    if (readLater)
        readRowsOf(run, crawl->brokenLinks);
    // The address box shows the run's address, so a new analysis starts from it.
    m_window.urlBox()->setText(crawl->run.address);
    m_shownRun = run;
    showState(QStringLiteral("Run %1 of %2").arg(run).arg(runDateText(crawl->run)));
    refreshCompare();
    refreshAudit();
    emit runOpened(run);
    return true;
}

void SiteHistory::readRowsOf(qint64 run, const QStringList &brokenLinks)
{
    // The reader gets the store path and opens its own connection, rather than using m_store.
    m_rowsReader = new StoredRowsReader(m_path, run, brokenLinks, this);
    connect(m_rowsReader, &StoredRowsReader::rowsRead, &m_window,
            &SiteAnalysisWindow::appendShownRows);
    connect(m_rowsReader, &StoredRowsReader::finished, this,
            [this](const QString &failure, qint64 pages, qint64 rows) {
                // stopReadingRows runs first, clearing m_rowsReader and the pending flag, before
                // the counts or the failure are shown.
                stopReadingRows();
                if (failure.isEmpty())
                    m_window.showShownRunCounts(pages, rows);
                else
                    showMessage(&m_window,
                                QStringLiteral("The run's rows cannot be read: ") + failure,
                                text::MessageKind::Warning);
                emit rowsReadingFinished();
            });
    m_rowsReader->start();
}

void SiteHistory::stopReadingRows()
{
    // Called from the reader's own signal too: it goes when the signal has returned.
    if (StoredRowsReader *reader = std::exchange(m_rowsReader, nullptr)) {
        // disconnect drops the reader's links to the window and to this object, so a slice it
        // still emits before its deletion goes nowhere.
        reader->disconnect();
        reader->deleteLater();
    }
    // The pending flag is cleared even when no reader was running.
    if (m_window.rowsPending())
        m_window.setRowsPending(false);
}

QList<history::CrawlRun> SiteHistory::earlierRuns()
{
    QList<history::CrawlRun> earlier;
    if (m_shownRun == 0 || !openStore())
        return earlier;
    const history::StoreResult<history::CrawlRun> shown = m_store.run(m_shownRun);
    const history::StoreResult<QList<history::CrawlRun>> runs = m_store.runs();
    if (!shown || !runs)
        return earlier;
    // Runs match by the pageKey of their address, not by the raw text, and only smaller ids count
    // as earlier; e.g. with run 7 shown, runs 2 and 5 of the same key are listed but run 9 is not.
    const QString key = history::pageKey(shown->address);
    for (const history::CrawlRun &run : runs.value()) {
        if (run.id < shown->id && history::pageKey(run.address) == key)
            earlier.append(run);
    }
    return earlier;
}

void SiteHistory::chooseEarlierRun()
{
    if (m_window.isRunning())
        return;
    QList<history::CrawlRun> runs = earlierRuns();
    if (runs.isEmpty())
        return;
    // The chooser counts the rows that list a tag, as the window shows them; the stored
    // count holds the level separators too.
    for (history::CrawlRun &run : runs) {
        // A run whose listed count cannot be read keeps its stored count.
        if (const history::StoreResult<qint64> listed = m_store.listedRowCount(run.id); listed)
            run.rows = listed.value();
    }
    // The dialog is parented to the window and opened with open(), which is window-modal and does
    // not block this call.
    auto *dialog = new RunChooserDialog(runs, &m_window);
    connect(dialog, &RunChooserDialog::chosen, this, &SiteHistory::compareWith);
    dialog->open();
    emit chooserOpened(dialog);
}

void SiteHistory::compareWith(qint64 olderRun)
{
    if (m_shownRun == 0 || !openStore())
        return;
    // newer is loaded only when older loaded; otherwise it takes older's failure, so one check
    // covers both loads.
    const history::StoreResult<history::StoredCrawl> older = m_store.load(olderRun);
    const history::StoreResult<history::StoredCrawl> newer =
        older ? m_store.load(m_shownRun) : older;
    if (!newer) {
        showMessage(&m_window, QStringLiteral("The runs cannot be compared: ") + newer.errorText(),
                    text::MessageKind::Warning);
        return;
    }
    auto *window = new CrawlCompareWindow(
        older->run, newer->run, history::compareCrawls(older.value(), newer.value()), &m_window);
    window->offerRowActions(m_window.shell());
    connect(window, &CrawlCompareWindow::openInBrowserRequested, &m_window,
            &SiteAnalysisWindow::openInBrowserRequested);
    history::AuditStore audits(m_store);
    // The report is offered only when both runs have an audit.
    if (audits.isAudited(olderRun) && audits.isAudited(m_shownRun)) {
        // The callback checks the QPointer, so a report asked for after this object is gone
        // returns a failure instead of using it.
        const QPointer<SiteHistory> self(this);
        // The pair is copied now, so the report keeps the runs that were compared even if another
        // run is shown later.
        const qint64 newerRun = m_shownRun;
        window->offerReport([self, newerRun, olderRun](const QString &path) {
            return self ? self->writeReport(path, newerRun, olderRun)
                        : qm::store::SaveResult(qm::text::fail(
                              qm::store::SaveError::Source,
                              QStringLiteral("the site window that held the runs is closed")));
        });
    }
    window->show();
    emit compareOpened(window);
}

SiteHistory *installSiteHistory(SiteAnalysisWindow &window, const QString &storePath)
{
    // The window is the object's QObject parent, so the window owns it.
    return new SiteHistory(window, storePath);
}

} // namespace qm::gui
