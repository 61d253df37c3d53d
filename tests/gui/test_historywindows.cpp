/*
 * Drives the site analysis window's History features end to end under QTest. Each test serves a
 * small site from a LoopbackServer and runs crawls in a SiteAnalysisWindow tied to a SiteHistory
 * store file in a temporary folder. It then checks the History menu, the runs read back through
 * CrawlStore, the chooser and comparison windows, the audit tabs and report saving. Message boxes
 * and save dialogs are answered by responders installed once in initTestCase. Each message is
 * recorded in m_prompts, may run m_atPrompt, and is answered OK, while save dialogs return
 * m_saveAnswer. Helpers in the anonymous namespace build the two site versions, parse saved CSV,
 * turn change rows into expected cells and hold an SQLite write lock.
 */
#include "browser/engineenvironment.h"
#include "core/site/sitefixture.h"
#include "gui/common/appsession.h"
#include "gui/common/userprompts.h"
#include "gui/shell/mainwindow.h"
#include "gui/site/auditpagemodel.h"
#include "gui/site/auditpanes.h"
#include "gui/site/brokenlinkmodel.h"
#include "gui/site/countchart.h"
#include "gui/site/crawlchangemodel.h"
#include "gui/site/crawlcomparewindow.h"
#include "gui/site/problemmodel.h"
#include "gui/site/runchooserdialog.h"
#include "gui/site/siteanalysis.h"
#include "gui/site/siteanalysiswindow.h"
#include "gui/site/sitehistory.h"
#include "gui/site/siterowmodel.h"
#include "gui/site/storedruntext.h"
#include "history/crawlstore.h"
#include "store/recordingshell.h"
#include "store/registrystore.h"
#include "support/loopbackserver.h"
#include "support/workbookreader.h"
#include "web/metatagstore.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>
#include <memory>

using namespace qm;
using qm::gui::AuditPageModel;
using qm::gui::AuditPanes;
using qm::gui::CountChart;
using qm::gui::CrawlCompareWindow;
using qm::gui::PromptRecord;
using qm::gui::RunChooserDialog;
using qm::gui::SiteAnalysisWindow;
using qm::gui::SiteHistory;
using qm::history::ChangeRow;
using qm::testing::LoopbackServer;
using qm::testing::sitePage;

namespace {

// The site before and after a change: b.html's title and description change, c.html goes
// away, d.html comes and a.html breaks.
void serveVersion(LoopbackServer &server, int version)
{
    // Every page gets a description meta tag "About <title>", so b.html's description changes from
    // "About B" to "About B, renamed" between versions, which is what the comparison test expects.
    const auto page = [](const QString &title, const QStringList &links) {
        return sitePage(title, {{QStringLiteral("description"), QStringLiteral("About ") + title}},
                        links);
    };
    // Home links a.html and b.html, then c.html in version 1 or d.html in version 2, so a crawl of
    // version 2 finds d.html added and no longer reaches c.html.
    server.routeHtml(QStringLiteral("/"),
                     page(QStringLiteral("Home"),
                          {QStringLiteral("a.html"), QStringLiteral("b.html"),
                           version == 1 ? QStringLiteral("c.html") : QStringLiteral("d.html")}));
    // In version 2, a.html still answers but with status 404 and a "404 Gone" page, so the link
    // from home to it counts as broken.
    if (version == 1)
        server.routeHtml(QStringLiteral("/a.html"), page(QStringLiteral("A"), {}));
    else
        server.routeHtml(QStringLiteral("/a.html"), page(QStringLiteral("404 Gone"), {}), 404);
    server.routeHtml(QStringLiteral("/b.html"),
                     page(version == 1 ? QStringLiteral("B") : QStringLiteral("B, renamed"), {}));
    // c.html stays routed in both versions; only its status changes from 200 to 404.
    server.routeHtml(QStringLiteral("/c.html"), page(QStringLiteral("C"), {}),
                     version == 1 ? 200 : 404);
    server.routeHtml(QStringLiteral("/d.html"), page(QStringLiteral("D"), {}));
}

// Reads comma-separated text with quoted fields.
QList<QStringList> readCsv(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields no rows, so any comparison against expected cells fails
    // rather than passing on empty data.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // Looks one character ahead and returns a null QChar past the end, so the checks below never
    // read outside the text.
    const auto next = [&text](qsizetype i) {
        return i + 1 < text.size() ? text.at(i + 1) : QChar();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote is one literal quote and the second is skipped; for
            // example "a""b" gives the field a"b.
            if (c == u'"' && next(i) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            // std::exchange moves the finished field into the row and leaves field empty for the
            // next one.
            row.append(std::exchange(field, {}));
        } else if (c == u'\r' && next(i) == u'\n') {
            row.append(std::exchange(field, {}));
            rows.append(std::exchange(row, {}));
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

// Builds the table a saved comparison should hold: the heading row from changeHeadings, then one
// changeCells row per change in the order given, for comparison with both the CSV and the
// workbook.
QList<QStringList> cellsOf(const QList<ChangeRow> &rows)
{
    QList<QStringList> cells{history::changeHeadings()};
    for (const ChangeRow &row : rows)
        cells.append(history::changeCells(row));
    return cells;
}

// Holds the file's write lock, as another program in the middle of a write would.
class LockHolder
{
public:
    // Opens its own named connection and starts an exclusive transaction, then writes to the
    // problems table inside it. m_locked is true only when both statements succeed. If the file
    // cannot be opened, the query runs on an invalid default QSqlDatabase and fails, leaving
    // m_locked false.
    explicit LockHolder(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(path);
        QSqlQuery query(db.open() ? db : QSqlDatabase());
        m_locked = query.exec(QStringLiteral("BEGIN EXCLUSIVE")) &&
                   query.exec(QStringLiteral("DELETE FROM problems"));
    }
    // The inner scope destroys the last QSqlDatabase handle before removeDatabase, which Qt needs
    // to drop a connection cleanly; the rollback undoes the delete, so the store keeps its rows.
    ~LockHolder()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name(), false);
            db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(name());
    }
    bool isLocked() const { return m_locked; }

private:
    // One fixed connection name, so only one LockHolder can be alive at a time.
    static QString name() { return QStringLiteral("lock-holder"); }
    bool m_locked = false;
};

} // namespace

// QTest runs the private slots in declaration order: initTestCase once, init before each test
// function, and each _data slot feeds rows to the test of the same name.
class TestHistoryWindows : public QObject
{
    Q_OBJECT

    store::RecordingShell m_shell;
    // Appended in order by the message responder; tests read the last entry or compare counts
    // before and after a step.
    QList<PromptRecord> m_prompts;
    std::function<void()> m_atPrompt; // looks at the windows while a message is up
    // The path the save dialog responder returns; init empties it before every test.
    QString m_saveAnswer;
    // One folder for the whole test case; each test uses its own store file name, so no test sees
    // another's runs.
    QTemporaryDir m_dir;

    // A site window of its own with its history in the given store file.
    struct Opened
    {
        // Passed to the window's constructor; declared before window, so it is destroyed after the
        // window.
        web::MetaTagStore tags;
        std::unique_ptr<SiteAnalysisWindow> window;
        // Not owned by Opened; it is used only while the window exists.
        SiteHistory *history = nullptr;
    };
    std::unique_ptr<Opened> openWindow(const QString &storePath)
    {
        auto opened = std::make_unique<Opened>();
        opened->window = std::make_unique<SiteAnalysisWindow>(m_shell, opened->tags, nullptr);
        // Turned off because the unique_ptr owns the window, and a close would otherwise delete it
        // a second time.
        opened->window->setAttribute(Qt::WA_DeleteOnClose, false);
        opened->history = gui::installSiteHistory(*opened->window, storePath);
        opened->window->show();
        return opened;
    }

    // The spy exists before the click, so a runEnded that comes quickly is still caught; returns
    // false if the run has not ended within 60 s.
    static bool runToEnd(SiteAnalysisWindow *window, const QString &siteText)
    {
        QSignalSpy ended(window, &SiteAnalysisWindow::runEnded);
        window->urlBox()->setText(siteText);
        window->analyzeButton()->click();
        return ended.wait(60000);
    }

    // The run entries of the History menu, as it is about to show.
    static QList<QAction *> runEntries(SiteHistory *history)
    {
        // Emits aboutToShow by hand, so the menu rebuilds its run entries as it would when opened.
        // Only actions whose data holds a value (the run id, read with toLongLong) are kept.
        emit history->menu()->aboutToShow();
        QList<QAction *> entries;
        for (QAction *action : history->menu()->actions()) {
            if (action->data().isValid())
                entries.append(action);
        }
        return entries;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Points the standard locations at test folders, so the default store path used by the
        // last test does not touch the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        // QSignalSpy and queued signals need SiteRows registered to carry it as an argument.
        qRegisterMetaType<qm::site::SiteRows>();
        // Every message is recorded, may let the current test inspect the windows while it is up,
        // and is always answered OK, so no test waits on a person.
        gui::setMessageResponder([this](const PromptRecord &record) {
            m_prompts.append(record);
            if (m_atPrompt)
                m_atPrompt();
            return int(gui::kAnswerOk);
        });
        gui::setSaveDialogResponder([this](const PromptRecord &) { return m_saveAnswer; });
    }

    void init()
    {
        m_prompts.clear();
        m_atPrompt = nullptr;
        m_saveAnswer.clear();
        // Resets the shared session so state left by one test does not carry into the next.
        gui::AppSession::instance().reset();
    }

    // A stopped or unfinished run is marked in the History menu, and a comparison with one
    // says so before any count.
    void partialRunsAreSaidSo_data()
    {
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("menuEnd");
        QTest::addColumn<bool>("partial");
        // Finished with outcome "stopped" is still partial; never finished with an empty outcome
        // is shown as unfinished.
        QTest::newRow("finished") << true << u"finished"_qs << u"4 pages"_qs << false;
        QTest::newRow("stopped") << true << u"stopped"_qs << u"4 pages, stopped"_qs << true;
        QTest::newRow("never ended") << false << QString() << u"4 pages, unfinished"_qs << true;
    }

    void partialRunsAreSaidSo()
    {
        QFETCH(bool, finished);
        QFETCH(QString, outcome);
        QFETCH(QString, menuEnd);
        QFETCH(bool, partial);
        // Built by hand with no crawl; newer is a copy given id 2 and a finished outcome, so only
        // older's state decides the note.
        history::CrawlRun older;
        older.id = 1;
        older.address = u"http://site.test/"_qs;
        older.mode = u"classic"_qs;
        older.started = QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC);
        older.finished = finished;
        older.outcome = outcome;
        older.pages = 4;
        history::CrawlRun newer = older;
        newer.id = 2;
        newer.finished = true;
        newer.outcome = u"finished"_qs;
        QVERIFY(gui::runMenuText(older).endsWith(menuEnd));
        QCOMPARE(gui::isPartialRun(older), partial);

        // An empty comparison, so the note depends on the runs alone.
        CrawlCompareWindow compare(older, newer, history::CrawlComparison(), nullptr);
        QCOMPARE(compare.partialNote()->isHidden(), !partial);
        if (partial) {
            QVERIFY(compare.partialNote()->text().startsWith(u"Partial: run 1 ("_qs));
            QVERIFY(compare.partialNote()->text().contains(u"removed"_qs));
            // Above the list and its counts.
            auto *layout = compare.layout();
            QVERIFY(layout->indexOf(compare.partialNote()) <
                    layout->indexOf(compare.summaryLabel()));
        }
    }

    void storesEveryRunAndOpensOneIntoTheLists()
    {
        LoopbackServer server;
        serveVersion(server, 1);
        const QString address = server.url(QStringLiteral("/"));
        const QString storePath = m_dir.filePath(QStringLiteral("opens.sqlite"));
        const auto opened = openWindow(storePath);
        SiteAnalysisWindow *window = opened->window.get();
        SiteHistory *history = opened->history;
        QCOMPARE(history->menu()->title(), u"&History"_qs);
        QVERIFY(runEntries(history).isEmpty());

        // The run is stored and ended before its closing message waits for the person.
        QString stateAtMessage;
        // Runs inside the message responder, so it records the tooltip at the moment the closing
        // "analyze finished" message is shown.
        m_atPrompt = [&] {
            stateAtMessage = history->stateLabel()->toolTip();
        };
        QSignalSpy stored(history, &SiteHistory::runStored);
        QVERIFY(runToEnd(window, address));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stateAtMessage, u"Stored as run 1"_qs);
        m_atPrompt = nullptr;
        QCOMPARE(history->shownRun(), 1);
        QCOMPARE(history->stateLabel()->toolTip(), u"Stored as run 1"_qs);
        QCOMPARE(history->stateLabel()->text(), u"Stored as run 1"_qs);
        QVERIFY(history->stateLabel()->isVisible());
        // The label must be wide enough to show its whole text, not an elided one.
        QVERIFY(history->stateLabel()->width() >= history->stateLabel()->sizeHint().width());
        const site::SiteRows firstRows = window->resultModel()->rows();
        QVERIFY(firstRows.size() > 6);
        QVERIFY(!history->compareAction()->isEnabled()); // nothing earlier to compare with

        // Version 2 makes a.html answer 404, so the second run lists exactly one broken address.
        serveVersion(server, 2);
        QVERIFY(runToEnd(window, address));
        QCOMPARE(history->shownRun(), 2);
        const QStringList secondBroken = window->brokenLinkModel()->addresses();
        QCOMPARE(secondBroken.size(), 1);

        // What the window showed is what the store holds.
        history::CrawlStore store;
        QVERIFY(store.open(storePath));
        const auto second = store.load(2);
        QVERIFY(second);
        QCOMPARE(second->rows, window->resultModel()->rows());
        QCOMPARE(second->brokenLinks, secondBroken);
        QVERIFY(second->run.finished);
        QCOMPARE(second->run.mode, u"classic"_qs);

        // Newest first: address, date, mode and pages.
        const QList<QAction *> entries = runEntries(history);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0)->data().toLongLong(), 2);
        QCOMPARE(entries.at(1)->data().toLongLong(), 1);
        // The menu shows the start time in local time to the minute, so the expected text is built
        // the same way from the stored run.
        const QString date =
            store.run(1)->started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        QCOMPARE(entries.at(1)->text(),
                 address + u'\t' + date + QStringLiteral(", classic, 4 pages"));

        // Opening the first run puts its lists back, ready to save.
        window->urlBox()->clear();
        // Clearing the address and disabling Save first shows that opening the run restores both,
        // rather than leaving them as they were.
        window->saveAction()->setEnabled(false);
        entries.at(1)->trigger();
        QCOMPARE(history->shownRun(), 1);
        QCOMPARE(window->resultModel()->rows(), firstRows);
        QVERIFY(window->brokenLinkModel()->addresses().isEmpty());
        QCOMPARE(window->urlBox()->text(), address);
        QVERIFY(window->saveAction()->isEnabled());
        QVERIFY(history->stateLabel()->toolTip().startsWith(u"Run 1 of "_qs));
        // Opening a run adds no message of its own.
        QVERIFY(m_prompts.size() == 2); // the two runs' "analyze finished", nothing more

        // While a run goes, no stored run can be opened over it.
        QSignalSpy ended(window, &SiteAnalysisWindow::runEnded);
        // Starts a crawl of the restored address; the spy was made first, so its end is caught
        // below.
        window->analyzeButton()->click();
        QVERIFY(window->isRunning());
        // Each run entry is disabled while crawling, and a direct openRun call is refused too.
        for (QAction *entry : runEntries(history))
            QVERIFY(!entry->isEnabled());
        QVERIFY(!history->openRun(1));
        QVERIFY(ended.wait(60000));
        // The crawl that was running is stored as run 3.
        QCOMPARE(runEntries(history).size(), 3);
    }

    // A run that reads links as a browser does is audited: History > Save report writes its
    // HTML report; a classic run has none to save.
    void savesTheReportOfAnAuditedRun()
    {
        LoopbackServer server;
        serveVersion(server, 2);
        const auto opened = openWindow(m_dir.filePath(QStringLiteral("report.sqlite")));
        SiteAnalysisWindow *window = opened->window.get();
        SiteHistory *history = opened->history;

        QVERIFY(runToEnd(window, server.url(QStringLiteral("/"))));
        // The first run is classic: the action is disabled, and a direct save fails with a message
        // and writes no file.
        QVERIFY(!history->saveReportAction()->isEnabled());
        QVERIFY(!history->saveReport(m_dir.filePath(QStringLiteral("classic.html"))));
        QVERIFY(m_prompts.last().text.contains(u"The report cannot be saved"_qs));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("classic.html"))));

        // Checking this box makes the next run audited; it is unchecked again at the end because
        // the link mode is kept for later windows.
        window->standardLinksBox()->setChecked(true);
        QVERIFY(runToEnd(window, server.url(QStringLiteral("/"))));
        QVERIFY(history->saveReportAction()->isEnabled());
        m_saveAnswer = m_dir.filePath(QStringLiteral("audit.html"));
        // The trigger goes through the save dialog responder, which returns m_saveAnswer as the
        // chosen path.
        history->saveReportAction()->trigger();
        QFile report(m_saveAnswer);
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(report.readAll());
        QVERIFY(html.contains(u"Content-Security-Policy"_qs));
        QVERIFY(html.contains(u"Site audit"_qs));
        QVERIFY(html.contains(u"broken-link"_qs)); // a.html and c.html answer 404
        QVERIFY(html.contains(server.url(QStringLiteral("/a.html"))));
        QVERIFY(history->stateLabel()->toolTip().startsWith(u"Report of run 2 saved"_qs));
        window->standardLinksBox()->setChecked(false);
    }

    // An audited run adds the tabs Overview, Pages, Issues and Links beside the lists, read from
    // the store; a classic run keeps the lists alone, with no tab bar.
    void showsTheTabsOfAnAuditedRun()
    {
        LoopbackServer server;
        serveVersion(server, 2);
        const auto opened = openWindow(m_dir.filePath(QStringLiteral("tabs.sqlite")));
        SiteAnalysisWindow *window = opened->window.get();
        QTabWidget *tabs = window->tabs();
        window->standardLinksBox()->setChecked(false); // the link mode is remembered
        QVERIFY(runToEnd(window, server.url(QStringLiteral("/"))));
        // A classic run leaves only the Meta tags list, and the tab bar is hidden.
        QCOMPARE(tabs->count(), 1);
        QVERIFY(tabs->tabBar()->isHidden());

        window->standardLinksBox()->setChecked(true);
        QVERIFY(runToEnd(window, server.url(QStringLiteral("/"))));
        window->standardLinksBox()->setChecked(false);
        QStringList names;
        for (int i = 0; i < tabs->count(); ++i)
            names.append(tabs->tabText(i));
        QCOMPARE(names, (QStringList{u"Meta tags"_qs, u"Overview"_qs, u"Pages"_qs, u"Issues"_qs,
                                     u"Links"_qs}));
        AuditPanes *panes = window->auditPanes();
        const auto bars = [](const CountChart *chart) {
            QStringList shown;
            for (const qm::history::CountBar &bar : chart->bars())
                shown.append(bar.label + u'=' + QString::number(bar.count));
            return shown;
        };
        // Version 2 serves home, b.html and d.html with 200 and a.html with 404, giving 2xx=3 and
        // 4xx=1; home is at depth 0 and the three pages it links are at depth 1.
        QCOMPARE(bars(panes->statusChart()), (QStringList{u"2xx=3"_qs, u"4xx=1"_qs}));
        QCOMPARE(bars(panes->depthChart()), (QStringList{u"0=1"_qs, u"1=3"_qs}));

        // Pages: sorted and filtered by the store.
        AuditPageModel *pages = panes->pageModel();
        QCOMPARE(pages->totalRows(), 4);
        // Descending by address puts d.html first, since it sorts last among the four addresses.
        panes->pageView()->sortByColumn(int(qm::history::PageColumn::Address), Qt::DescendingOrder);
        QCOMPARE(pages->addressAt(0), server.url(QStringLiteral("/d.html")));
        // The filter matches regardless of case: "b.HTML" keeps only b.html.
        panes->filterBox()->setText(QStringLiteral("b.HTML"));
        QCOMPARE(pages->rowCount(), 1);
        QCOMPARE(pages->addressAt(0), server.url(QStringLiteral("/b.html")));
        panes->filterBox()->clear();
        QCOMPARE(pages->rowCount(), 4);

        // Issues: severity, the issue with its count, its rows when opened.
        QTreeWidgetItem *broken = nullptr;
        // Walks every item of the tree to find the one whose id is broken-link; its parent item is
        // the severity group.
        for (QTreeWidgetItemIterator it(panes->issueTree()); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == u"broken-link")
                broken = *it;
        }
        QVERIFY(broken);
        QCOMPARE(broken->parent()->text(0), QStringLiteral("error"));
        // A count of 1, because only home links a.html; an opened issue lists the source page in
        // column 0 and the target in column 2.
        QCOMPARE(broken->text(1), QStringLiteral("1"));
        broken->setExpanded(true);
        QCOMPARE(broken->childCount(), 1);
        QCOMPARE(broken->child(0)->text(0), server.url(QStringLiteral("/")));
        QCOMPARE(broken->child(0)->text(2), server.url(QStringLiteral("/a.html")));

        // Links of the page chosen in Pages.
        panes->pageView()->sortByColumn(int(qm::history::PageColumn::Address), Qt::AscendingOrder);
        QCOMPARE(pages->addressAt(0), server.url(QStringLiteral("/")));
        panes->pageView()->setCurrentIndex(pages->index(0, 0));
        // Home links a.html, b.html and d.html, and no page links home, so it has 3 outlinks and 0
        // inlinks.
        QCOMPARE(panes->outlinkList()->topLevelItemCount(), 3);
        QCOMPARE(panes->inlinkList()->topLevelItemCount(), 0);
        panes->showLinksOf(server.url(QStringLiteral("/b.html")));
        QCOMPARE(panes->inlinkList()->topLevelItemCount(), 1);
        QCOMPARE(panes->inlinkList()->topLevelItem(0)->text(0), server.url(QStringLiteral("/")));

        // When the environment variable names a file, the window is sized, switched to its fourth
        // tab (Issues) and saved as an image.
        const QString shot = qEnvironmentVariable("QUILLOMAT_AUDIT_TABS_SCREENSHOT");
        if (!shot.isEmpty()) {
            window->resize(1400, 860);
            tabs->setCurrentIndex(3);
            QVERIFY(window->grab().save(shot));
        }

        // A classic run takes the audit's tabs away.
        QVERIFY(runToEnd(window, server.url(QStringLiteral("/"))));
        QCOMPARE(tabs->count(), 1);
    }

    // A compared pair of audited runs: "Save report..." writes the newer run's report with what
    // changed since the older one; a write that fails says why. The list copies its rows.
    void savesTheReportOfAComparedPair()
    {
        LoopbackServer server;
        serveVersion(server, 1);
        const auto opened = openWindow(m_dir.filePath(QStringLiteral("pair.sqlite")));
        SiteAnalysisWindow *window = opened->window.get();
        SiteHistory *history = opened->history;
        // Both runs are audited, so the pair has reports to save.
        window->standardLinksBox()->setChecked(true);
        QVERIFY(runToEnd(window, server.url(QStringLiteral("/"))));
        serveVersion(server, 2);
        QVERIFY(runToEnd(window, server.url(QStringLiteral("/"))));
        window->standardLinksBox()->setChecked(false);
        QCOMPARE(history->shownRun(), 2);

        QSignalSpy compareOpened(history, &SiteHistory::compareOpened);
        // Compares the shown run 2 with run 1 directly; compareOpened carries the new window.
        history->compareWith(1);
        QCOMPARE(compareOpened.size(), 1);
        auto *compare = compareOpened.at(0).at(0).value<CrawlCompareWindow *>();
        QVERIFY(compare->saveReportButton()->isEnabled());

        // The name given without its ending gets it.
        m_saveAnswer = m_dir.filePath(QStringLiteral("pair report"));
        compare->saveReportButton()->click();
        QFile report(m_saveAnswer + QStringLiteral(".html"));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(report.readAll());
        QVERIFY(html.contains(u"Content-Security-Policy"_qs));
        QVERIFY(html.contains(u"&middot; run 2 &middot;"_qs));
        QVERIFY(html.contains(u"Changes since run 1 ("_qs));
        QVERIFY(html.contains(server.url(QStringLiteral("/a.html")))); // broken since run 1

        const int promptsBefore = int(m_prompts.size());
        // The folder does not exist, so the write fails; exactly one message appears, and it gives
        // a reason after its prefix.
        QVERIFY(!compare->saveReport(m_dir.filePath(QStringLiteral("no such folder/r.html"))));
        QCOMPARE(m_prompts.size(), promptsBefore + 1);
        QVERIFY(m_prompts.last().text.startsWith(u"The report cannot be saved: "_qs));
        QVERIFY(m_prompts.last().text.size() > u"The report cannot be saved: "_qs.size());

        // Ctrl+C copies the selected rows as tab-separated text.
        QTreeView *changes = compare->changeView();
        // Selects the first row so Ctrl+C has something to copy.
        changes->setCurrentIndex(changes->model()->index(0, 0));
        QApplication::clipboard()->clear();
        // The key is the list's own while its window is active and the list has the focus.
        QApplication::setActiveWindow(compare);
        changes->setFocus();
        // Focus changes arrive through the event loop, so the check retries until the list has the
        // focus.
        QTRY_VERIFY(changes->hasFocus());
        QTest::keyClick(changes, Qt::Key_C, Qt::ControlModifier);
        QStringList cells;
        for (int column = 0; column < changes->model()->columnCount(); ++column)
            cells.append(changes->model()->index(0, column).data().toString());
        // One selected row: its cells joined by tabs, ending in a newline.
        QCOMPARE(QApplication::clipboard()->text(), cells.join(u'\t') + u'\n');
        QCOMPARE(changes->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    // An opened run fills the Problems list too, and the status line sums it up as after a run,
    // naming it a stored run; a run that never ended says its lists are partial.
    void opensAStoredRunWithItsProblemsAndSummary()
    {
        LoopbackServer server;
        serveVersion(server, 2); // a.html answers 404
        const QString storePath = m_dir.filePath(QStringLiteral("problems.sqlite"));
        const auto opened = openWindow(storePath);
        SiteAnalysisWindow *window = opened->window.get();
        QVERIFY(runToEnd(window, server.url(QStringLiteral("/"))));
        // The only problem is a.html's 404 answer.
        const site::SiteProblems problems = window->problemModel()->problems();
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems.at(0).url, server.url(QStringLiteral("/a.html")));
        const QString afterRun = window->progressLabel()->text();
        QCOMPARE(afterRun, u"4 pages, 7 rows, 1 broken, 1 failed"_qs);

        // A run that never ended, as a killed program leaves it.
        history::CrawlStore store;
        QVERIFY(store.open(storePath));
        // beginRun with no finishRun leaves the run unfinished, as a killed program would; value()
        // takes the new id.
        const qint64 killed =
            store.beginRun({u"http://example.test/"_qs, u"standard"_qs, {}, {}}).value();
        history::RunBatch batch;
        // One row and one problem with status 0, so the opened run's list and summary can be
        // checked exactly.
        batch.rows = {{u"Title"_qs, u"Home"_qs, u"http://example.test/"_qs}};
        batch.problems = {
            {u"http://example.test/x"_qs, u"http://example.test/"_qs, 0, u"connection refused"_qs}};
        batch.pages = 1;
        QVERIFY(store.appendBatch(killed, batch));

        // Opened in a fresh window, whose status line has shown nothing yet.
        const auto fresh = openWindow(storePath);
        QVERIFY(fresh->history->openRun(killed));
        QCOMPARE(fresh->window->problemModel()->problems(),
                 (site::SiteProblems{{u"http://example.test/x"_qs, u"http://example.test/"_qs, 0,
                                      u"connection refused"_qs}}));
        QCOMPARE(fresh->window->problemView()->model()->rowCount(), 1);
        QVERIFY(fresh->window->progressLabel()->isVisible());
        // The counts read "1 page, 1 row", in the singular, then the suffix names the run as a
        // stored standard run that is unfinished.
        QCOMPARE(fresh->window->progressLabel()->text(),
                 u"1 page, 1 row, 0 broken, 1 failed (stored standard run of "_qs +
                     gui::runDateText(*store.run(killed)) +
                     u", unfinished: the lists are partial)"_qs);

        // Reopening run 1 in the first window gives back its problems and its after-run summary
        // with a stored-run suffix, while the status label is hidden.
        QVERIFY(opened->history->openRun(1));
        QCOMPARE(window->problemModel()->problems(), problems);
        QVERIFY(window->progressLabel()->isVisible());
        QVERIFY(window->statusLabel()->isHidden());
        QCOMPARE(window->progressLabel()->text(), afterRun + u" (stored classic run of "_qs +
                                                      gui::runDateText(*store.run(1)) + u')');
    }

    void readsALargeRunsRowsASliceAtATime()
    {
        const QString storePath = m_dir.filePath(QStringLiteral("large.sqlite"));
        history::CrawlStore store;
        QVERIFY(store.open(storePath));
        // A finished run of rowCount rows; 0 when the store refused it.
        const auto storeRun = [&store](const QString &address, int rowCount) {
            qint64 run = store.beginRun({address, u"standard"_qs, {}, {}}).value();
            history::RunBatch batch;
            for (int i = 0; i < rowCount; ++i)
                batch.rows.append({u"Title"_qs, QStringLiteral("Page %1").arg(i),
                                   address + QStringLiteral("p%1.html").arg(i)});
            batch.pages = rowCount;
            // Any failure sets the id to 0, so the QVERIFY after both calls catches a refused run.
            if (!store.appendBatch(run, batch) ||
                !store.finishRun(run, u"finished"_qs, QDateTime::currentDateTimeUtc(), rowCount))
                run = 0;
            return std::make_pair(run, batch.rows);
        };
        const auto [large, largeRows] = storeRun(u"http://large.test/"_qs, 5000);
        const auto [small, smallRows] = storeRun(u"http://small.test/"_qs, 3);
        QVERIFY(large > 0 && small > 0);

        const auto opened = openWindow(storePath);
        SiteAnalysisWindow *window = opened->window.get();
        // At 100 rows a read, the 5000 rows take 50 reads, which leaves time to see rows still
        // pending.
        opened->history->setRowsReadAtOnce(100);
        QSignalSpy finished(opened->history, &SiteHistory::rowsReadingFinished);

        // Opened at once, its rows following: Save waits for them, the summary counts them.
        QVERIFY(opened->history->openRun(large));
        // openRun returns before the rows are in; Save stays off until rowsReadingFinished.
        QVERIFY(window->rowsPending());
        QVERIFY(!window->saveAction()->isEnabled());
        QVERIFY(finished.wait(20000));
        QCOMPARE(window->resultModel()->rows(), largeRows);
        QVERIFY(!window->rowsPending());
        QVERIFY(window->saveAction()->isEnabled());
        QVERIFY(window->progressLabel()->text().startsWith(u"5000 pages, 5000 rows, 0 broken"_qs));

        // Another run opened before the reading ends: no row of the first comes after it.
        QVERIFY(opened->history->openRun(large));
        QVERIFY(window->rowsPending());
        QVERIFY(opened->history->openRun(small));
        // The small run's 3 rows are below the 100-row read size, and nothing is pending right
        // after it opens.
        QVERIFY(!window->rowsPending());
        QVERIFY(window->saveAction()->isEnabled());
        // Gives any late read of the large run time to arrive, so the check below would see it.
        QTest::qWait(300);
        QCOMPARE(window->resultModel()->rows(), smallRows);

        // A crawl started while the rows are read: its list holds its own rows only.
        LoopbackServer server;
        serveVersion(server, 1);
        // The crawl starts while the large run's rows are still being read; after it ends, no
        // large.test row may remain.
        QVERIFY(opened->history->openRun(large));
        QVERIFY(runToEnd(window, server.url(QStringLiteral("/"))));
        QTest::qWait(300);
        for (const site::SiteRow &row : window->resultModel()->rows())
            QVERIFY2(!row.url.contains(u"large.test"_qs), qPrintable(row.url));
        QVERIFY(!window->resultModel()->rows().isEmpty());
        QVERIFY(window->saveAction()->isEnabled());
    }

    void comparesWithAnEarlierRunOfTheSameAddress()
    {
        LoopbackServer server;
        LoopbackServer other;
        serveVersion(server, 1);
        serveVersion(other, 1);
        // baseUrl is used without a trailing slash, so the third run's address is spelled
        // differently from the first's.
        const QString h = server.baseUrl();
        const QString storePath = m_dir.filePath(QStringLiteral("compare.sqlite"));
        const auto opened = openWindow(storePath);
        SiteAnalysisWindow *window = opened->window.get();
        SiteHistory *history = opened->history;
        QVERIFY(runToEnd(window, h + QStringLiteral("/")));
        QVERIFY(runToEnd(window, other.url(QStringLiteral("/"))));
        serveVersion(server, 2);
        // The same page under another spelling is the same address.
        QVERIFY(runToEnd(window, h));
        QCOMPARE(history->shownRun(), 3);
        QVERIFY(history->compareAction()->isEnabled());

        // Only the earlier run of this address is offered.
        QSignalSpy chooserOpened(history, &SiteHistory::chooserOpened);
        history->compareAction()->trigger();
        QCOMPARE(chooserOpened.size(), 1);
        auto *chooser = chooserOpened.at(0).at(0).value<RunChooserDialog *>();
        QVERIFY(chooser->isVisible());
        // Run 2 is of the other server, so only run 1 is offered for the same address.
        QCOMPARE(chooser->runList()->topLevelItemCount(), 1);
        QCOMPARE(chooser->selectedRun(), 1);
        QCOMPARE(chooser->runList()->topLevelItem(0)->text(1), u"classic"_qs);
        QCOMPARE(chooser->runList()->topLevelItem(0)->text(2), u"4"_qs);
        // Rows counts the rows that list a tag, read back here on a connection of its own;
        // the level separators are not rows.
        {
            history::CrawlStore reader;
            QVERIFY(reader.open(storePath));
            const auto first = reader.load(1);
            QVERIFY(first);
            // Separator rows are not counted, so the listed count must lie strictly between 0 and
            // the total row count.
            const auto listed = std::count_if(first->rows.cbegin(), first->rows.cend(),
                                              [](const auto &row) { return !row.isSeparator(); });
            QVERIFY(listed > 0 && listed < first->rows.size());
            QCOMPARE(chooser->runList()->topLevelItem(0)->text(3), QString::number(listed));
        }

        QSignalSpy compareOpened(history, &SiteHistory::compareOpened);
        chooser->buttons()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(compareOpened.size(), 1);
        QPointer<CrawlCompareWindow> compare =
            compareOpened.at(0).at(0).value<CrawlCompareWindow *>();
        QVERIFY(compare->isVisible());
        // The testers check the consistency of the change model and its sorted view for the rest
        // of the test, reporting as QtTest failures.
        QAbstractItemModelTester modelTester(
            compare->changeModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester sortedTester(
            compare->sortedModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        const QString b = h + QStringLiteral("/b.html");
        // The order the unsorted list shows: added, removed, broken, then b.html's two changes,
        // with description before Title.
        const QList<ChangeRow> expected{
            {u"added"_qs, h + QStringLiteral("/d.html"), {}, {}, {}},
            {u"removed"_qs, h + QStringLiteral("/c.html"), {}, {}, {}},
            {u"broken"_qs, h + QStringLiteral("/a.html"), {}, {}, {}},
            {u"changed"_qs, b, u"description"_qs, u"About B"_qs, u"About B, renamed"_qs},
            {u"changed"_qs, b, u"Title"_qs, u"B"_qs, u"B, renamed"_qs},
        };
        QCOMPARE(compare->shownRows(), expected);
        // The five rows above give 1 added, 1 removed, 1 broken, no mended and 2 changed.
        QCOMPARE(compare->summaryLabel()->text(),
                 u"1 added, 1 removed, 1 broken, 0 mended, 2 changed"_qs);
        // Classic runs hold no audit: there is no report to save.
        QVERIFY(!compare->saveReportButton()->isEnabled());
        // Every column is readable: here the texts are short enough to show whole.
        QTreeView *changes = compare->changeView();
        // Each cell's size hint must fit within its column width.
        for (int column = 0; column < gui::CrawlChangeModel::ColumnCount; ++column) {
            for (int row = 0; row < changes->model()->rowCount(); ++row) {
                const QModelIndex cell = changes->model()->index(row, column);
                QVERIFY2(changes->header()->sectionSize(column) >=
                             changes->sizeHintForIndex(cell).width(),
                         qPrintable(cell.data().toString()));
            }
        }

        // A click on a heading sorts by that column; the save follows the order shown.
        QHeaderView *header = compare->changeView()->header();
        const int column = gui::CrawlChangeModel::UrlColumn;
        // Clicks 5 px inside the URL heading, halfway down the header.
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        // stable_sort keeps equal URLs in their first order, so b.html's description change stays
        // before its Title change in either direction.
        const auto sortedByUrl = [&expected](Qt::SortOrder sortOrder) {
            QList<ChangeRow> rows = expected;
            std::stable_sort(rows.begin(), rows.end(), [sortOrder](const auto &a, const auto &b) {
                const int order = a.url.compare(b.url, Qt::CaseInsensitive);
                return sortOrder == Qt::AscendingOrder ? order < 0 : order > 0;
            });
            return rows;
        };
        const Qt::SortOrder firstOrder = header->sortIndicatorOrder();
        QCOMPARE(header->sortIndicatorSection(), column);
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(compare->shownRows(), sortedByUrl(firstOrder));
        // The sort must really have moved rows, so this check cannot pass on the unsorted order.
        QVERIFY(compare->shownRows() != expected);
        // A second click turns the order round.
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        QVERIFY(header->sortIndicatorOrder() != firstOrder);
        const QList<ChangeRow> sorted = compare->shownRows();
        QCOMPARE(sorted, sortedByUrl(header->sortIndicatorOrder()));

        // The file ending chooses CSV or workbook; both must hold the heading row and the rows in
        // the order shown after the second click.
        for (const QString &name : {u"changes.csv"_qs, u"changes.xlsx"_qs}) {
            m_saveAnswer = m_dir.filePath(name);
            compare->saveButton()->click();
            QCOMPARE(m_prompts.constLast().text, u"Data save successfuly."_qs);
            const QList<QStringList> saved = name.endsWith(u".csv"_qs)
                                                 ? readCsv(m_saveAnswer)
                                                 : testing::readWorkbookRows(m_saveAnswer);
            QCOMPARE(saved, cellsOf(sorted));
        }

        // The first run of the address has nothing earlier.
        QVERIFY(history->openRun(1));
        QVERIFY(!history->compareAction()->isEnabled());
        // The comparison goes with the site window.
        opened->window.reset();
        QVERIFY(compare.isNull());
    }

    void anUnusableStoreSaysWhyAndTheRunGoesOn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("corrupt") << u"corrupt"_qs << u"not a database"_qs;
        QTest::newRow("locked") << u"locked"_qs << u"locked"_qs;
        QTest::newRow("newer") << u"newer"_qs << u"newer version"_qs;
        QTest::newRow("folder cannot be made") << u"folder"_qs << u"folder"_qs;
    }
    void anUnusableStoreSaysWhyAndTheRunGoesOn()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        LoopbackServer server;
        serveVersion(server, 1);
        QTemporaryDir dir;
        QString storePath = dir.filePath(QStringLiteral("crawls.sqlite"));
        std::unique_ptr<LockHolder> holder;
        if (kind == u"corrupt") {
            QFile file(storePath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 4096 bytes that are not an SQLite file make the store report it is not a database.
            file.write(QByteArray(4096, 'q'));
        } else if (kind == u"folder") {
            QFile file(dir.filePath(QStringLiteral("plain-file")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The folder part of the path is a plain file, so the store's folder cannot be
            // created.
            storePath = dir.filePath(QStringLiteral("plain-file/crawls.sqlite"));
        } else {
            history::CrawlStore made;
            QVERIFY(made.open(storePath));
            if (kind == u"newer") {
                // A raw connection sets SQLite's user_version to 99, which the test expects the
                // store to report as a newer version.
                QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), u"raw"_qs);
                raw.setDatabaseName(storePath);
                QVERIFY(raw.open());
                QVERIFY(QSqlQuery(raw).exec(QStringLiteral("PRAGMA user_version = 99")));
                raw.close();
            }
        }
        // Called after the block has ended, so no QSqlDatabase handle to "raw" is still alive.
        QSqlDatabase::removeDatabase(u"raw"_qs);
        if (kind == u"locked") {
            // Kept until the end of the test, so the exclusive lock is held for the whole run the
            // window tries to store.
            holder = std::make_unique<LockHolder>(storePath);
            QVERIFY(holder->isLocked());
        }

        const auto opened = openWindow(storePath);
        SiteAnalysisWindow *window = opened->window.get();
        QVERIFY(runToEnd(window, server.url(QStringLiteral("/"))));
        // The crawl's results are still shown and savable, but nothing is stored, so no run is
        // shown and Compare is off.
        QVERIFY(window->resultModel()->rowCount() > 6);
        QCOMPARE(m_prompts.constLast().text, u"analyze finished"_qs);
        const QString state = opened->history->stateLabel()->toolTip();
        QVERIFY2(state.startsWith(u"Not stored: "_qs) && state.contains(reason), qPrintable(state));
        QCOMPARE(opened->history->shownRun(), 0);
        QVERIFY(!opened->history->compareAction()->isEnabled());
        QVERIFY(window->saveAction()->isEnabled());
    }

    void theProgramsWindowKeepsItsRunsInTheUsersStore()
    {
        const store::RegistryStore registry;
        // The program's real main window, with the site analysis installed the way the program
        // does it.
        gui::MainWindow mainWindow(m_shell, registry);
        gui::SiteAnalysis *analysis = gui::installSiteAnalysis(mainWindow, m_shell);
        SiteAnalysisWindow *window = analysis->open();
        auto *history = window->findChild<SiteHistory *>();
        QVERIFY(history);
        // With test mode on, the default path resolves inside QStandardPaths' test locations.
        QCOMPARE(history->storePath(), history::CrawlStore::defaultPath());
        QVERIFY(history->storePath().endsWith(u"/crawls.sqlite"_qs));
        mainWindow.close();
    }
};

int main(int argc, char *argv[])
{
    // Prepared before the QApplication is constructed.
    qm::browser::prepareEngineEnvironment();
    QApplication app(argc, argv);
    TestHistoryWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_historywindows.moc"
