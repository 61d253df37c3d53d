/*
 * Runs the harvest feature inside the real MainWindow with its embedded browser. Each test opens a
 * fresh window on a local server whose results page links to three pages carrying meta tags. The
 * tests then drive Run, Spider, Stop, the check boxes, the filter, keyword analysis, the selection
 * buttons and the exports through widgets and actions. What the window shows is compared with what
 * HarvestSession, SpiderRun, FullHarvest and KeywordStatistics give for the same document outside
 * any window. No real message box or save dialog opens: responders installed once record each
 * prompt and answer it from members that init resets before every test.
 */
#include "browser/documentreader.h"
#include "browser/engineenvironment.h"
#include "gui/common/appsession.h"
#include "gui/common/flatcombobox.h"
#include "gui/common/userprompts.h"
#include "gui/harvest/harvestcontroller.h"
#include "gui/harvest/keywordlistmodel.h"
#include "gui/harvest/metataglistmodel.h"
#include "gui/harvest/statswindow.h"
#include "gui/shell/browserpane.h"
#include "gui/shell/leftpanel.h"
#include "gui/shell/mainactions.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/rightpanel.h"
#include "harvest/fullharvest.h"
#include "harvest/harvestexport.h"
#include "harvest/harvestsession.h"
#include "harvest/keywordstatistics.h"
#include "harvest/spiderrun.h"
#include "store/programinfo.h"
#include "store/recordingshell.h"
#include "store/registrystore.h"
#include "support/loopbackserver.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QWebEngineView>

#include <memory>

using namespace qm;
using qm::gui::PromptRecord;
using qm::testing::LoopbackServer;

namespace {

// Buttons values the message responder tells apart. The delete question carries kYesNoQuestion and
// gets m_deleteAnswer; plain notices such as the completion and export messages carry kExclamation
// and are answered Ok.
constexpr int kExclamation = 0;
constexpr int kYesNoQuestion = 292;

// One served page: its path on the loopback server, its title, and the meta tags written into its
// head in list order.
struct Page
{
    QString path;
    QString title;
    QList<std::pair<QString, QString>> metas; // name, content
};

// The title comes first, then one meta element per pair. The body holds a single fixed word, so
// the pages differ only in their heads.
QByteArray pageHtml(const Page &page)
{
    QString html = QStringLiteral("<html><head><title>%1</title>").arg(page.title);
    for (const auto &[name, content] : page.metas)
        html += QStringLiteral("<meta name=\"%1\" content=\"%2\">").arg(name, content);
    return (html + QStringLiteral("</head><body>page</body></html>")).toUtf8();
}

// The first harvest. The keywords metas "seo,tools,web,shop" and "SEO;extra", split on comma and
// semicolon with SEO joining seo, give the five keywords seo, tools, web, shop and extra that
// keywordListCommands counts. The description, robots, author, Generator and rating metas feed the
// filter and analysis cases.
const QList<Page> kFirstPages = {
    {QStringLiteral("/p1.html"),
     QStringLiteral("Alpha Page"),
     {{QStringLiteral("description"), QStringLiteral("seo seo seo tips")},
      {QStringLiteral("keywords"), QStringLiteral("seo,tools,web,shop")},
      {QStringLiteral("robots"), QStringLiteral("index")},
      {QStringLiteral("author"), QStringLiteral("Ann")}}},
    {QStringLiteral("/p2.html"),
     QStringLiteral("Beta Page"),
     {{QStringLiteral("description"), QStringLiteral("about seo")},
      {QStringLiteral("Generator"), QStringLiteral("Gen")},
      {QStringLiteral("keywords"), QStringLiteral("SEO;extra")}}},
    {QStringLiteral("/p3.html"),
     QStringLiteral("Gamma Page"),
     {{QStringLiteral("description"), QStringLiteral("web design web shop now")},
      {QStringLiteral("rating"), QStringLiteral("general")}}},
};

// Served on the same paths for a second run. The new titles and the one page with metas let
// deleteQuestion tell the runs apart: Delta Page and fresh mark the second harvest, while Alpha
// Page and tools mark the first.
const QList<Page> kSecondPages = {
    {QStringLiteral("/p1.html"),
     QStringLiteral("Delta Page"),
     {{QStringLiteral("description"), QStringLiteral("fresh words")},
      {QStringLiteral("keywords"), QStringLiteral("fresh,words")}}},
    {QStringLiteral("/p2.html"), QStringLiteral("Epsilon Page"), {}},
    {QStringLiteral("/p3.html"), QStringLiteral("Zeta Page"), {}},
};

// Routes each page. The page whose index equals delayedPage answers after four seconds, long
// enough to press Stop or to watch the progress bar wait. The default of -1 matches no index.
// Calling it again on the same server re-routes the same paths, which is how the second pages
// replace the first.
void servePages(LoopbackServer &server, const QList<Page> &pages, int delayedPage = -1)
{
    for (int index = 0; index < pages.size(); ++index) {
        auto reply = qm::testing::ScriptedReply::html(pageHtml(pages.at(index)));
        if (index == delayedPage)
            reply.delayMs = 4000;
        server.route(pages.at(index).path, reply);
    }
}

// The results page: the three pages, a deeper page under the first (a duplicate) and an
// excluded address.
QByteArray resultsPage(const LoopbackServer &server)
{
    QString html = QStringLiteral("<html><head><title>Results</title></head><body>");
    // p1.html#more differs from p1.html only by its fragment, so it is the same page.
    // fullHarvestFromToolBar expects two hits on p1 in all: one from the window's run and one from
    // coreRun.
    for (const QString &path :
         {QStringLiteral("/p1.html"), QStringLiteral("/p1.html#more"), QStringLiteral("/p2.html"),
          QStringLiteral("/google/p9.html"), QStringLiteral("/p3.html")})
        html += QStringLiteral("<a href=\"%1\">%1</a> ").arg(server.url(path));
    return (html + QStringLiteral("</body></html>")).toUtf8();
}

// A fixed time, so any date written into logs and export files is the same in the window's session
// and in coreRun's, and their texts can be compared whole.
QDateTime fixedClock()
{
    return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
}

// Reads every cell as display text, row by row, so a model can be compared with the core's string
// rows.
QList<QStringList> modelRows(const QAbstractItemModel *model)
{
    QList<QStringList> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows.append(cells);
    }
    return rows;
}

// Core meta rows in the model's column order: name, content, appears, share. analyze reads columns
// 2 and 3 as appears and share.
QList<QStringList> metaRows(const harvest::MetaTagList &list)
{
    QList<QStringList> rows;
    for (const harvest::MetaTagRow &row : list.rows())
        rows.append({row.name, row.content, row.appears, row.share});
    return rows;
}

// Core keyword rows as keyword, percent and appears. fullHarvestFromToolBar reads the appears
// count from model column 2.
QList<QStringList> keywordRows(const harvest::KeywordList &list)
{
    QList<QStringList> rows;
    for (const harvest::KeywordRow &row : list.rows())
        rows.append({row.keyword, row.percent, row.appears});
    return rows;
}

// Turns log text into what the log box shows. CR LF is replaced first so that it does not become
// two line breaks; then any lone CR becomes LF. For example, "a\r\nb\rc" becomes "a\nb\nc".
QString shownLog(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// Clicks the middle of the column's header section in viewport coordinates, sorting by that column
// as a user would.
void clickHeading(QTreeView *view, int column)
{
    QHeaderView *header = view->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Clicks the centre of the row's first cell. The modifiers give a Ctrl click, which toggles a row,
// or a Shift click, which extends the selection.
void clickRow(QTreeView *view, int row, Qt::KeyboardModifiers modifiers = {})
{
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cell.center());
}

} // namespace

// Test state shared by all slots. The recording shell keeps shell requests, such as opening a
// folder, instead of carrying them out, and the lists and answers below back the prompt
// responders.
class TestHarvestWindow : public QObject
{
    Q_OBJECT

    store::RecordingShell m_shell;
    // Every message box the window raised since init, in order.
    QList<PromptRecord> m_messages;
    // Every save dialog the window asked for since init.
    QList<PromptRecord> m_dialogs;
    // Answer to the yes/no delete question. It is No by default, so a second run keeps the lists
    // unless a test sets Yes.
    int m_deleteAnswer = gui::kAnswerNo;
    // The path the save dialog returns. exportCancelled leaves it empty for a dialog that is
    // cancelled.
    QString m_saveAnswer;

    // Everything one test's window needs, so that it is torn down when the test's pointer goes.
    // Members are destroyed in reverse order: the model testers first, then the window, then the
    // registry it was given, and the server last. harvest is a plain pointer the fixture never
    // deletes.
    struct Fixture
    {
        LoopbackServer server;
        QTemporaryDir registryFolder;
        std::unique_ptr<store::RegistryStore> registry;
        std::unique_ptr<gui::MainWindow> window;
        gui::HarvestController *harvest = nullptr;
        std::unique_ptr<QAbstractItemModelTester> metaTester;
        std::unique_ptr<QAbstractItemModelTester> keywordTester;
    };

    // Serves the pages and a results page linking to them, and points the start page at it through
    // QUILLOMAT_START_PAGE. It then builds the registry, the window and the harvest in that order,
    // since each takes what came before. The clock and locale are fixed before anything runs, and
    // model testers check both lists for the whole test. It returns null when the browser is not
    // ready within a minute, which the callers' QVERIFY turns into a failure.
    std::unique_ptr<Fixture> openWindow(const QList<Page> &pages, int delayedPage = -1)
    {
        auto fixture = std::make_unique<Fixture>();
        servePages(fixture->server, pages, delayedPage);
        fixture->server.routeHtml(QStringLiteral("/results"), resultsPage(fixture->server));
        qputenv("QUILLOMAT_START_PAGE", fixture->server.url(QStringLiteral("/results")).toUtf8());
        fixture->registry = std::make_unique<store::RegistryStore>(fixture->registryFolder.path());
        fixture->window = std::make_unique<gui::MainWindow>(m_shell, *fixture->registry);
        fixture->harvest = gui::installHarvest(*fixture->window, m_shell, *fixture->registry);
        fixture->harvest->session().setClock(fixedClock);
        fixture->harvest->session().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        fixture->metaTester = std::make_unique<QAbstractItemModelTester>(
            fixture->harvest->metaTagModel(),
            QAbstractItemModelTester::FailureReportingMode::QtTest);
        fixture->keywordTester = std::make_unique<QAbstractItemModelTester>(
            fixture->harvest->keywordModel(),
            QAbstractItemModelTester::FailureReportingMode::QtTest);
        fixture->window->startUp();
        if (!QTest::qWaitFor([&] { return fixture->window->browserReady(); }, 60000))
            return {};
        return fixture;
    }

    // Tool bar "Run", through its button; true once the statistics window step is over.
    bool runFromToolBar(Fixture &fixture)
    {
        // The spy exists before the click, so a done signal emitted during it is not missed.
        QSignalSpy done(fixture.harvest, &gui::HarvestController::fullHarvestDone);
        QToolBar *bar = fixture.window->actions()->toolBar;
        QWidget *button = bar->widgetForAction(fixture.window->runAction());
        // A missing or disabled button counts as failure, not as a click that does nothing.
        if (!button || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return done.wait(60000);
    }

    // Runs the spider alone through its menu action and waits for SpiderRun's finished signal.
    // Unlike Run, it brings no statistics window and no completion message, as stopDuringRun
    // checks.
    bool runSpiderFromMenu(Fixture &fixture)
    {
        QSignalSpy finished(&fixture.harvest->spiderRun(), &harvest::SpiderRun::finished);
        fixture.window->spiderAction()->trigger();
        return finished.wait(60000);
    }

    // Waits until the statistics window has filled, then deletes it, so the test goes on without
    // that window. Nothing happens when there is no statistics window.
    void closeStats(Fixture &fixture)
    {
        if (gui::StatsWindow *stats = fixture.harvest->statsWindow()) {
            // As a person sees it: the window has filled before it closes.
            QVERIFY(QTest::qWaitFor([stats] { return stats->filled(); }));
            delete stats;
        }
    }

    // What the core gives for the same document with the same settings, outside any window.
    struct CoreResult
    {
        QList<QStringList> metaRows;
        QList<QStringList> keywordRows;
        QString log;
        QString caption;
        QList<QStringList> grid;
        // The first argument of FullHarvest's completed signal, which the window shows as its
        // completion message.
        QString completion;
    };
    // Reads the elements of the document now in the window's browser, then runs a fresh session,
    // SpiderRun and FullHarvest with the same clock, locale and settings. Last, it builds
    // KeywordStatistics and writes its totals back into the keyword list, as the window does
    // before showing the lists. A read or run that times out gives an empty result, which the
    // caller's comparisons then fail on. This run fetches the result pages again, so the server
    // sees one more hit per page.
    CoreResult coreRun(Fixture &fixture)
    {
        web::DocumentElements elements;
        bool read = false;
        browser::readDocumentElements(fixture.window->browserView()->page(),
                                      [&](const web::DocumentElements &all) {
                                          elements = all;
                                          read = true;
                                      });
        if (!QTest::qWaitFor([&] { return read; }, 30000))
            return {};
        harvest::HarvestSession session;
        session.setClock(fixedClock);
        session.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        harvest::SpiderRun run(session);
        harvest::FullHarvest full(session, run);
        QSignalSpy completed(&full, &harvest::FullHarvest::completed);
        // The stop check answers false every time, so this run goes to its end.
        full.start(elements, gui::AppSession::instance().harvestSettings(), [] { return false; });
        if (!completed.wait(60000))
            return {};
        const harvest::KeywordStatistics statistics(session.harvestTags(),
                                                    session.keywordTally().entries(),
                                                    session.pagesFetched(), session.locale());
        statistics.writeBack(session.keywordList());
        // The core's log text is returned raw; the caller passes it through shownLog before
        // comparing it with the log box.
        return {metaRows(session.metaTagList()),
                keywordRows(session.keywordList()),
                session.log().text(),
                session.keywordList().caption(),
                statistics.grid(),
                completed.first().first().toString()};
    }

private slots:
    // Installs the two responders once for the whole run. They read and fill members that init
    // resets, so each test starts with empty records and the default answers.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        gui::setMessageResponder([this](const PromptRecord &record) {
            m_messages.append(record);
            // Only the yes/no question gets the test's chosen answer; every other message is
            // answered Ok.
            return record.buttonsValue == kYesNoQuestion ? m_deleteAnswer : int(gui::kAnswerOk);
        });
        gui::setSaveDialogResponder([this](const PromptRecord &record) {
            m_dialogs.append(record);
            return m_saveAnswer;
        });
    }

    void init()
    {
        m_messages.clear();
        m_dialogs.clear();
        m_shell.clear();
        m_saveAnswer.clear();
        m_deleteAnswer = gui::kAnswerNo;
        // AppSession is a single instance for the process, so settings a test changes, such as
        // parallelRequests or requestTimeout, are reset here before the next test.
        gui::AppSession::instance().reset();
    }

    // The tool bar's Run fills both lists, the log, the caption and the statistics window as
    // the core does for the same page, and the keyword list gets the window's totals.
    void fullHarvestFromToolBar()
    {
        const auto fixture = openWindow(kFirstPages);
        QVERIFY(fixture);
        gui::MainWindow &window = *fixture->window;
        // Stop is off before any run starts.
        QVERIFY(!window.stopButton()->isEnabled());
        QVERIFY(runFromToolBar(*fixture));
        // coreRun comes after Run, reading the same page in the browser that the window harvested.
        const CoreResult core = coreRun(*fixture);

        // A non-empty core result rules out both sides being empty and so equal.
        QVERIFY(!core.metaRows.isEmpty());
        QCOMPARE(modelRows(fixture->harvest->metaTagModel()), core.metaRows);
        QCOMPARE(modelRows(fixture->harvest->keywordModel()), core.keywordRows);
        QCOMPARE(window.logBox()->toPlainText(), shownLog(core.log));
        QCOMPARE(window.resultsFrame()->title(), core.caption);
        QCOMPARE(window.progressBar()->value(), 100);
        QVERIFY(!window.stopButton()->isEnabled());
        QVERIFY(window.rightPanel()->viewLogButton()->isEnabled());

        // The three result pages were fetched once by each run; the deeper page and the
        // excluded address never.
        QCOMPARE(fixture->server.hits(QStringLiteral("/p1.html")), 2);
        // The /google/ address was never fetched, and p3 shows in the log as downloaded.
        QCOMPARE(fixture->server.hits(QStringLiteral("/google/p9.html")), 0);
        QVERIFY(window.logBox()->toPlainText().contains(
            fixture->server.url(QStringLiteral("/p3.html")) + QStringLiteral(" downloaded")));
        // After the statistics, seo heads the keyword list with 4 appearances.
        QCOMPARE(fixture->harvest->keywordModel()->index(0, 0).data().toString(),
                 QStringLiteral("seo"));
        QCOMPARE(fixture->harvest->keywordModel()->index(0, 2).data().toString(),
                 QStringLiteral("4"));

        // No delete question on an empty harvest; then the completion message.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().text, core.completion);
        QVERIFY(m_messages.first().text.startsWith(QStringLiteral("Process Complete \r")));
        QCOMPARE(m_messages.first().buttonsValue, kExclamation);

        gui::StatsWindow *stats = fixture->harvest->statsWindow();
        QVERIFY(stats);
        QVERIFY(stats->isVisible());
        // The statistics window belongs to the main window and is window-modal, so it blocks input
        // to the main window while it is open.
        QCOMPARE(stats->parentWidget(), &window);
        QCOMPARE(stats->windowModality(), Qt::WindowModal);
        QCOMPARE(stats->gridRows(), core.grid);
        // Pages crawled is 3: the #more duplicate and the excluded address add nothing.
        QCOMPARE(stats->figureLabel(gui::StatsWindow::PagesCrawled)->text(), QStringLiteral("3"));

        // The screenshots go into a temporary folder that is removed at the end of the test, so
        // the saves only check that both windows can be grabbed.
        const QTemporaryDir shots;
        QVERIFY(shots.isValid());
        window.resize(1280, 800);
        QVERIFY(window.grab().save(shots.filePath(QStringLiteral("harvest-main.png"))));
        QVERIFY(stats->grab().save(shots.filePath(QStringLiteral("harvest-stats.png"))));
        closeStats(*fixture);
    }

    // A second run asks whether to delete; Yes starts over, No adds to what is there.
    // The count of pages fetched spans both runs either way.
    void deleteQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(gui::kAnswerYes);
        QTest::newRow("No") << int(gui::kAnswerNo);
    }
    void deleteQuestion()
    {
        QFETCH(int, answer);
        const auto fixture = openWindow(kFirstPages);
        QVERIFY(fixture);
        QVERIFY(runFromToolBar(*fixture));
        closeStats(*fixture);
        // The second pages replace the first on the same paths before the second run.
        servePages(fixture->server, kSecondPages);
        m_messages.clear();
        m_deleteAnswer = answer;
        QVERIFY(runFromToolBar(*fixture));

        // At least two messages: the delete question first, then the completion message.
        QVERIFY(m_messages.size() >= 2);
        QCOMPARE(m_messages.first().text,
                 QStringLiteral("Do you want to delete all previous Keywords and Metatags?"));
        QCOMPARE(m_messages.first().buttonsValue, kYesNoQuestion);

        const bool deleted = answer == gui::kAnswerYes;
        const QList<QStringList> metas = modelRows(fixture->harvest->metaTagModel());
        const auto hasContent = [&](const QString &content) {
            return std::any_of(metas.cbegin(), metas.cend(),
                               [&](const QStringList &row) { return row.at(1) == content; });
        };
        QVERIFY(hasContent(QStringLiteral("Delta Page")));
        // Alpha Page comes only from the first run, so it survives only when the answer was No.
        QCOMPARE(hasContent(QStringLiteral("Alpha Page")), !deleted);
        const harvest::KeywordList &keywords = fixture->harvest->session().keywordList();
        QVERIFY(keywords.rowOf(QStringLiteral("fresh")) >= 0);
        QCOMPARE(keywords.rowOf(QStringLiteral("tools")) >= 0, !deleted);
        const QString log = fixture->window->logBox()->toPlainText();
        // Each run logs " - Starting Spider" once. With Yes only the second run's line remains, so
        // the log was cleared along with the lists.
        QCOMPARE(log.count(QStringLiteral(" - Starting Spider")), deleted ? 1 : 2);
        gui::StatsWindow *stats = fixture->harvest->statsWindow();
        QVERIFY(stats);
        // Pages crawled reads 6 with either answer: three pages for each of the two runs.
        QCOMPARE(stats->figureLabel(gui::StatsWindow::PagesCrawled)->text(), QStringLiteral("6"));
        closeStats(*fixture);
    }

    // Stop while the second page is on its way: the window keeps working, a second run is
    // refused, that page is collected but not listed, the third is never fetched and the log
    // ends twice.
    void stopDuringRun()
    {
        // One request at a time, so the delayed second page holds the queue and the third cannot
        // start before Stop.
        harvest::HarvestSettings settings;
        settings.parallelRequests = 1;
        gui::AppSession::instance().setHarvestSettings(settings);
        // Index 1 is /p2.html, which answers after four seconds.
        const auto fixture = openWindow(kFirstPages, 1);
        QVERIFY(fixture);
        gui::MainWindow &window = *fixture->window;
        QSignalSpy finished(&fixture->harvest->spiderRun(), &harvest::SpiderRun::finished);
        window.spiderAction()->trigger();
        const QString firstDone =
            fixture->server.url(QStringLiteral("/p1.html")) + QStringLiteral(" downloaded");
        // The first page's "downloaded" line shows the run has passed page one and is waiting on
        // the second.
        QVERIFY(QTest::qWaitFor([&] { return window.logBox()->toPlainText().contains(firstDone); },
                                30000));
        QVERIFY(window.stopButton()->isEnabled());

        // While the run waits, the lists answer and a new run does not start.
        clickHeading(window.metaTagView(), 1);
        QCOMPARE(fixture->harvest->session().metaTagList().sortOrder(), Qt::AscendingOrder);
        // Run given in the middle of a run must not start another spider; the log later holds a
        // single Starting Spider line.
        window.runAction()->trigger();
        QTest::mouseClick(window.stopButton(), Qt::LeftButton);
        // Stop turns itself off at once, before the run has reported finished.
        QVERIFY(!window.stopButton()->isEnabled());
        QVERIFY(finished.wait(30000));

        const QString log = window.logBox()->toPlainText();
        QCOMPARE(log.count(QStringLiteral(" - Starting Spider")), 1);
        QCOMPARE(log.count(QStringLiteral(" - Process Complete ")), 2);
        QVERIFY(!log.contains(fixture->server.url(QStringLiteral("/p2.html"))));
        // /p3.html was never requested: Stop came while the one request slot was still taken by
        // p2.
        QCOMPARE(fixture->server.hits(QStringLiteral("/p3.html")), 0);
        const QList<QStringList> metas = modelRows(fixture->harvest->metaTagModel());
        QVERIFY(std::none_of(metas.cbegin(), metas.cend(), [](const QStringList &row) {
            return row.at(1) == QLatin1String("Beta Page");
        }));
        // harvestTags keeps every tag collected, including those of the page cut off by Stop,
        // while the model shows only the listed rows.
        const auto &tags = fixture->harvest->session().harvestTags();
        QVERIFY(std::any_of(tags.cbegin(), tags.cend(), [](const web::MetaEntry &tag) {
            return tag.content == QLatin1String("Beta Page");
        }));
        // The bar ends at 100 even though the run was stopped.
        QCOMPARE(window.progressBar()->value(), 100);
        // No statistics window after the menu's run.
        QVERIFY(fixture->harvest->statsWindow() == nullptr);
        // No message at all: the first Spider run on empty lists asks no delete question and shows
        // no completion box.
        QVERIFY(m_messages.isEmpty());
    }

    // Between the run's end and the completion the statistics are worked out apart from the
    // window: Run, Spider and Stop change nothing meanwhile, and the completion comes once.
    void commandsWhileStatisticsAreWorkedOut()
    {
        const auto fixture = openWindow(kFirstPages);
        QVERIFY(fixture);
        gui::MainWindow &window = *fixture->window;
        bool busyAtRunsEnd = false;
        // The handler runs at the spider's finished signal, inside the gap before the statistics
        // end. The controller must still be busy with no message shown yet, and the Run, Spider
        // and Stop given there must change nothing.
        connect(
            &fixture->harvest->spiderRun(), &harvest::SpiderRun::finished, this,
            [&] {
                busyAtRunsEnd = fixture->harvest->isBusy() && m_messages.isEmpty();
                window.runAction()->trigger();
                window.spiderAction()->trigger();
                fixture->harvest->stop();
            },
            Qt::SingleShotConnection);
        QVERIFY(runFromToolBar(*fixture));
        QVERIFY(busyAtRunsEnd);
        // Busy ends once the statistics are done; the completion is then checked to have come only
        // once.
        QTRY_VERIFY_WITH_TIMEOUT(!fixture->harvest->isBusy(), 30000);

        const QString log = window.logBox()->toPlainText();
        QCOMPARE(log.count(QStringLiteral(" - Starting Spider")), 1);
        QCOMPARE(log.count(QStringLiteral(" - Process Complete ")), 1);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().text.startsWith(QStringLiteral("Process Complete \r")));
        gui::StatsWindow *stats = fixture->harvest->statsWindow();
        QVERIFY(stats);
        // The window's keyword count equals the session tally, so the statistics were finished
        // over the whole run and not cut short by Stop.
        QCOMPARE(stats->figureLabel(gui::StatsWindow::KeywordCount)->text(),
                 QString::number(fixture->harvest->session().keywordTally().keywordCount()));
        closeStats(*fixture);
    }

    // The window closed while the statistics are worked out: no message and no statistics
    // window come after it.
    void closingWhileStatisticsAreWorkedOut()
    {
        const auto fixture = openWindow(kFirstPages);
        QVERIFY(fixture);
        QSignalSpy done(fixture->harvest, &gui::HarvestController::fullHarvestDone);
        QSignalSpy finished(&fixture->harvest->spiderRun(), &harvest::SpiderRun::finished);
        // Closing the window the moment the spider finishes places the close in the gap between
        // the run and its statistics.
        connect(
            &fixture->harvest->spiderRun(), &harvest::SpiderRun::finished, this,
            [&] { fixture->window->close(); }, Qt::SingleShotConnection);
        QWidget *run =
            fixture->window->actions()->toolBar->widgetForAction(fixture->window->runAction());
        QTest::mouseClick(run, Qt::LeftButton);
        QVERIFY(finished.wait(60000));
        // Where a window left open is still busy at this point, the close has already ended the
        // controller's work.
        QVERIFY(!fixture->harvest->isBusy());
        QTest::qWait(500); // far longer than the statistics of three pages take
        QVERIFY(done.isEmpty());
        QVERIFY(m_messages.isEmpty());
        QVERIFY(fixture->harvest->statsWindow() == nullptr);
    }

    // The check boxes and the filter text rebuild the meta tag list from the whole harvest.
    void filterRebuild_data()
    {
        // Indexes of the left panel's meta check boxes, clicked in order; the expected names are
        // read from the list after the clicks and the filter, in list order.
        QTest::addColumn<QList<int>>("boxClicks");
        QTest::addColumn<QString>("filterText");
        QTest::addColumn<QStringList>("names");
        const QString title = QStringLiteral("Title");
        const QString description = QStringLiteral("description");
        // At start only Title and description rows are shown, one pair per page in page order.
        QTest::newRow("as at start")
            << QList<int>{} << QString()
            << QStringList{title, description, title, description, title, description};
        // With these clicks only the other meta tags are listed, and the filter then keeps names
        // containing "ro", in any letter case.
        QTest::newRow("other metatags, filter ro")
            << QList<int>{0, 7, 8} << QStringLiteral("ro") << QStringList{QStringLiteral("robots")};
        QTest::newRow("other metatags, filter RO, letter case ignored")
            << QList<int>{0, 7, 8} << QStringLiteral("RO") << QStringList{QStringLiteral("robots")};
        QTest::newRow("other metatags without filter: no named type")
            << QList<int>{0, 7, 8} << QString() << QStringList{QStringLiteral("robots")};
        // Generator has a named type of its own, so filtering for it while other meta tags are
        // listed shows nothing.
        QTest::newRow("other metatags, filter matching a named type only")
            << QList<int>{0, 7, 8} << QStringLiteral("Gen") << QStringList{};
        // A different set of clicks leaves only author and rating, in page order.
        QTest::newRow("author and rating only")
            << QList<int>{0, 7, 1, 2} << QString()
            << QStringList{QStringLiteral("author"), QStringLiteral("rating")};
    }
    void filterRebuild()
    {
        QFETCH(QList<int>, boxClicks);
        QFETCH(QString, filterText);
        QFETCH(QStringList, names);
        const auto fixture = openWindow(kFirstPages);
        QVERIFY(fixture);
        QVERIFY(runSpiderFromMenu(*fixture));
        gui::LeftPanel *left = fixture->window->leftPanel();
        for (int index : boxClicks) {
            QCheckBox *box = left->metaViewCheck(index);
            // On the box itself: a caption's cell can be wider than the caption.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        }
        // The list is read right after the typing, with no wait, so the rebuild happens within the
        // key events themselves.
        QTest::keyClicks(left->filterEdit(), filterText);
        QStringList shown;
        for (const QStringList &row : modelRows(fixture->harvest->metaTagModel()))
            shown << row.first();
        QCOMPARE(shown, names);
    }

    // The links are fetched with the Options' request time-out, read as each run starts; a
    // blank box keeps the run's own limit.
    void linkFetchesTakeTheOptionsTimeOut()
    {
        const auto fixture = openWindow(kFirstPages);
        QVERIFY(fixture);
        harvest::HarvestSettings settings = gui::AppSession::instance().harvestSettings();
        // The time-out is kept as text in seconds: "7" gives a fetch limit of 7000 ms.
        settings.requestTimeout = QStringLiteral("7");
        gui::AppSession::instance().setHarvestSettings(settings);
        // It is set after the window opens, since the value is read as each run starts.
        QVERIFY(runSpiderFromMenu(*fixture));
        QCOMPARE(fixture->harvest->spiderRun().fetchTimeoutMs(), 7000);
        settings.requestTimeout.clear();
        gui::AppSession::instance().setHarvestSettings(settings);
        QVERIFY(runSpiderFromMenu(*fixture));
        // A blank box falls back to kFetchTimeoutSeconds, converted to milliseconds.
        QCOMPARE(fixture->harvest->spiderRun().fetchTimeoutMs(),
                 harvest::SpiderRun::kFetchTimeoutSeconds * 1000);
    }

    // Analyze counts the keyword in every row and works out the shares; the button is
    // enabled exactly while the box has text; Enter released in the box runs it too.
    void analyze_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QStringList>("appears");
        QTest::addColumn<QStringList>("shares");
        // Six rows are listed, in the order Title, description for each of the three pages, so
        // each list gives one value per row.
        const QString z = QStringLiteral("0");
        // seo is found 3 times in p1's description "seo seo seo tips" (row 1) and once in p2's
        // "about seo" (row 3). Of the total 4, that gives shares of 3/4 = 75 and 1/4 = 25.
        QTest::newRow("seo by the button")
            << QStringLiteral("seo") << false
            << QStringList{z, QStringLiteral("3"), z, QStringLiteral("1"), z, z}
            << QStringList{z, QStringLiteral("75"), z, QStringLiteral("25"), z, z};
        // A name=value keyword counts only in rows of that name. "web design web shop now" in p3's
        // description gives 2, the whole total, so 100.
        QTest::newRow("name and value by Enter")
            << QStringLiteral("description=web") << true
            << QStringList{z, z, z, z, z, QStringLiteral("2")}
            << QStringList{z, z, z, z, z, QStringLiteral("100")};
        // "Page" is found once in each title and not in the descriptions, so each share is 1/3,
        // shown as 33.333; the lower-case keyword seo does not match it.
        QTest::newRow("thirds, letter case counts")
            << QStringLiteral("Page") << false
            << QStringList{QStringLiteral("1"), z, QStringLiteral("1"), z, QStringLiteral("1"), z}
            << QStringList{QStringLiteral("33.333"), z, QStringLiteral("33.333"), z,
                           QStringLiteral("33.333"), z};
    }
    void analyze()
    {
        QFETCH(QString, keyword);
        QFETCH(bool, byEnter);
        QFETCH(QStringList, appears);
        QFETCH(QStringList, shares);
        const auto fixture = openWindow(kFirstPages);
        QVERIFY(fixture);
        QVERIFY(runSpiderFromMenu(*fixture));
        gui::LeftPanel *left = fixture->window->leftPanel();
        // Analyze is disabled while the keyword box is empty.
        QVERIFY(!left->analyzeButton()->isEnabled());
        QTest::keyClicks(left->keywordEdit(), keyword);
        QVERIFY(left->analyzeButton()->isEnabled());
        if (byEnter)
            QTest::keyClick(left->keywordEdit(), Qt::Key_Return);
        else
            QTest::mouseClick(left->analyzeButton(), Qt::LeftButton);
        QStringList shownAppears;
        QStringList shownShares;
        for (const QStringList &row : modelRows(fixture->harvest->metaTagModel())) {
            shownAppears << row.at(2);
            shownShares << row.at(3);
        }
        QCOMPARE(shownAppears, appears);
        QCOMPARE(shownShares, shares);
        // The fourth column is headed Share.
        QCOMPARE(fixture->harvest->metaTagModel()->headerData(3, Qt::Horizontal).toString(),
                 QStringLiteral("Share"));
        left->keywordEdit()->clear();
        QVERIFY(!left->analyzeButton()->isEnabled());
    }

    // Select all, Unselect all, Clear and a title click act on the core's rows and the view
    // shows the same selection throughout.
    void keywordListCommands()
    {
        const auto fixture = openWindow(kFirstPages);
        QVERIFY(fixture);
        QVERIFY(runSpiderFromMenu(*fixture));
        gui::RightPanel *right = fixture->window->rightPanel();
        QTreeView *view = fixture->window->keywordView();
        const harvest::KeywordList &list = fixture->harvest->session().keywordList();
        const int rows = list.rowCount();
        QCOMPARE(rows, 5); // seo, tools, web, shop, extra
        // Right after a run the caption reads "stolen". After Clear it gives only the count, and
        // with no rows left it falls back to "Spider Results".
        QCOMPARE(fixture->window->resultsFrame()->title(), QStringLiteral("5 keywords stolen"));

        QTest::mouseClick(right->selectAllButton(), Qt::LeftButton);
        QCOMPARE(list.selectedRows().size(), rows);
        QCOMPARE(view->selectionModel()->selectedRows().size(), rows);
        QTest::mouseClick(right->unselectAllButton(), Qt::LeftButton);
        QVERIFY(view->selectionModel()->selectedRows().isEmpty());
        QVERIFY(list.selectedRows().isEmpty());

        // Rows chosen in the view are the core's selected rows, also after sorting.
        clickRow(view, 1);
        // Rows 1 and 3 in the unsorted order; the Ctrl click adds row 3 to row 1.
        clickRow(view, 3, Qt::ControlModifier);
        QCOMPARE(list.selectedRows().size(), 2);
        // Sorting by keyword puts extra first. The two selected keywords keep their selection at
        // their new rows, in the view and in the core alike.
        clickHeading(view, 0);
        QCOMPARE(list.row(0).keyword, QStringLiteral("extra"));
        QCOMPARE(view->selectionModel()->selectedRows().size(), 2);
        for (const QModelIndex &index : view->selectionModel()->selectedRows())
            QVERIFY(list.row(index.row()).selected);

        // Clear removes only the selected rows: tools and shop, which were rows 1 and 3 before the
        // sort.
        QTest::mouseClick(right->clearButton(), Qt::LeftButton);
        QCOMPARE(list.rowCount(), rows - 2);
        QCOMPARE(fixture->harvest->keywordModel()->rowCount(), rows - 2);
        QCOMPARE(fixture->window->resultsFrame()->title(), QStringLiteral("3 keywords"));
        QVERIFY(list.rowOf(QStringLiteral("tools")) < 0);
        QVERIFY(list.rowOf(QStringLiteral("shop")) < 0);

        // Selecting all and clearing empties the list.
        QTest::mouseClick(right->selectAllButton(), Qt::LeftButton);
        QTest::mouseClick(right->clearButton(), Qt::LeftButton);
        QCOMPARE(fixture->window->resultsFrame()->title(), QStringLiteral("Spider Results"));
    }

    // After "&Select all", Ctrl-clicks and plain clicks move exactly the rows they touch, in
    // the view and in the core alike.
    void selectionFollowsClicksAfterSelectAll()
    {
        const auto fixture = openWindow(kFirstPages);
        QVERIFY(fixture);
        harvest::KeywordList &list = fixture->harvest->session().keywordList();
        // The list is filled straight in the core, with no run, so it has 40 rows for the range
        // checks.
        for (int row = 0; row < 40; ++row)
            list.addKeyword(QStringLiteral("keyword %1").arg(row));
        QTreeView *view = fixture->window->keywordView();
        // Rows whose core selected flag is set, in ascending order.
        const auto coreRows = [&list] {
            QList<int> rows;
            for (int row = 0; row < list.rowCount(); ++row) {
                if (list.row(row).selected)
                    rows.append(row);
            }
            return rows;
        };
        // Selected rows from the view, sorted, since selectedRows gives no fixed order.
        const auto viewRows = [view] {
            QList<int> rows;
            for (const QModelIndex &index : view->selectionModel()->selectedRows())
                rows.append(index.row());
            std::sort(rows.begin(), rows.end());
            return rows;
        };
        QTest::mouseClick(fixture->window->rightPanel()->selectAllButton(), Qt::LeftButton);
        QCOMPARE(coreRows().size(), 40);
        // One range for the whole run of rows, not one per row.
        QCOMPARE(view->selectionModel()->selection().size(), 1);

        // Ctrl clicks on 3 and 7 take them out of the full selection. A third Ctrl click on 3
        // below adds it back, and insert(3, 3) puts it at its sorted place.
        clickRow(view, 3, Qt::ControlModifier);
        clickRow(view, 7, Qt::ControlModifier);
        QList<int> expected;
        for (int row = 0; row < 40; ++row) {
            if (row != 3 && row != 7)
                expected.append(row);
        }
        QCOMPARE(coreRows(), expected);
        QCOMPARE(viewRows(), expected);
        clickRow(view, 3, Qt::ControlModifier);
        expected.insert(3, 3);
        QCOMPARE(coreRows(), expected);
        QCOMPARE(viewRows(), expected);

        // A plain click replaces the whole selection with row 5; the Shift click then extends it
        // from 5 through 9.
        clickRow(view, 5);
        QCOMPARE(coreRows(), QList<int>{5});
        QCOMPARE(viewRows(), QList<int>{5});
        clickRow(view, 9, Qt::ShiftModifier);
        QCOMPARE(coreRows(), (QList<int>{5, 6, 7, 8, 9}));
        QCOMPARE(viewRows(), (QList<int>{5, 6, 7, 8, 9}));
    }

    // A new run starts from an empty progress bar and a caption that tells what the list
    // holds, not the last run's totals; the first page hangs meanwhile.
    void newRunStartsFromZero_data()
    {
        QTest::addColumn<bool>("fromToolBar");
        QTest::addColumn<QString>("caption");
        // Run with the answer Yes deletes the lists, so the caption resets to Spider Results.
        // Spider keeps the five keywords and shows their count without "stolen".
        QTest::newRow("Run, harvest deleted") << true << QStringLiteral("Spider Results");
        QTest::newRow("Spider, lists kept") << false << QStringLiteral("5 keywords");
    }
    void newRunStartsFromZero()
    {
        QFETCH(bool, fromToolBar);
        QFETCH(QString, caption);
        harvest::HarvestSettings settings;
        // One request at a time, so the delayed first page holds back all progress.
        settings.parallelRequests = 1;
        gui::AppSession::instance().setHarvestSettings(settings);
        const auto fixture = openWindow(kFirstPages);
        QVERIFY(fixture);
        gui::MainWindow &window = *fixture->window;
        QVERIFY(runSpiderFromMenu(*fixture));
        QCOMPARE(window.progressBar()->value(), 100);
        QCOMPARE(window.resultsFrame()->title(), QStringLiteral("5 keywords stolen"));

        // The pages are served again with page 0 delayed by four seconds.
        servePages(fixture->server, kFirstPages, 0);
        // Even with Yes set, the Spider row keeps its lists.
        m_deleteAnswer = gui::kAnswerYes;
        QSignalSpy started(&fixture->harvest->spiderRun(), &harvest::SpiderRun::started);
        QSignalSpy finished(&fixture->harvest->spiderRun(), &harvest::SpiderRun::finished);
        if (fromToolBar)
            window.runAction()->trigger();
        else
            window.spiderAction()->trigger();
        QVERIFY(started.wait(30000));
        // The bar is reset when the run starts, not left at the last run's 100.
        QCOMPARE(window.progressBar()->value(), 0);
        QCOMPARE(window.resultsFrame()->title(), caption);
        QTest::qWait(200); // the first page is still on its way
        QCOMPARE(window.progressBar()->value(), 0);
        QVERIFY(finished.wait(30000));
        QCOMPARE(window.progressBar()->value(), 100);
        closeStats(*fixture);
    }

    // Run pressed while the browser loads another page waits for it, says so, then harvests
    // the links of the page that was asked for.
    void runDuringLoadWaitsForThePage_data()
    {
        QTest::addColumn<bool>("fromToolBar");
        QTest::newRow("Run") << true;
        QTest::newRow("Spider") << false;
    }
    void runDuringLoadWaitsForThePage()
    {
        QFETCH(bool, fromToolBar);
        const auto fixture = openWindow(kFirstPages);
        QVERIFY(fixture);
        gui::MainWindow &window = *fixture->window;
        auto slow = qm::testing::ScriptedReply::html(
            QStringLiteral("<html><head><title>Slow</title></head><body><a href=\"%1\">two</a>"
                           "</body></html>")
                .arg(fixture->server.url(QStringLiteral("/p2.html")))
                .toUtf8());
        // The 1.5-second delay keeps the browser busy while the command is given.
        slow.delayMs = 1500;
        fixture->server.route(QStringLiteral("/slow"), slow);
        window.browserPane()->navigateTo(fixture->server.url(QStringLiteral("/slow")));
        QTRY_VERIFY(window.browserPane()->isBusy());

        QSignalSpy started(&fixture->harvest->spiderRun(), &harvest::SpiderRun::started);
        QSignalSpy finished(&fixture->harvest->spiderRun(), &harvest::SpiderRun::finished);
        if (fromToolBar)
            window.runAction()->trigger();
        else
            window.spiderAction()->trigger();
        // The command waits: the status bar shows the waiting text, the controller is busy and the
        // spider has not started.
        QCOMPARE(window.statusBar()->currentMessage(),
                 gui::HarvestController::waitingForLoadText());
        QVERIFY(fixture->harvest->isBusy());
        QCOMPARE(started.size(), 0);

        QVERIFY(finished.wait(30000));
        QVERIFY(window.statusBar()->currentMessage().isEmpty());
        // The links come from /slow, the page that was asked for, not from the results page: only
        // p2 is fetched and p1 never is.
        QCOMPARE(fixture->harvest->spiderRun().links(),
                 QStringList{fixture->server.url(QStringLiteral("/p2.html"))});
        QCOMPARE(fixture->server.hits(QStringLiteral("/p1.html")), 0);
        QCOMPARE(fixture->server.hits(QStringLiteral("/p2.html")), 1);
        // Run goes on to the statistics after the spider, so busy is waited out before the
        // statistics window is closed.
        QVERIFY(QTest::qWaitFor([&] { return !fixture->harvest->isBusy(); }, 10000));
        closeStats(*fixture);
    }

    // The three exports: their dialogs, start folders, files, messages and folder opened.
    void exports_data()
    {
        QTest::addColumn<QString>("command");
        // Whether the registry holds a ProjectDir value under the key written below. With it,
        // exports start in its _default/in/ folder; without it, they start in the program folder.
        QTest::addColumn<bool>("lumbra");
        QTest::newRow("keywords, no Lumbra") << QStringLiteral("keywords") << false;
        QTest::newRow("keywords, Lumbra's projects folder") << QStringLiteral("keywords") << true;
        QTest::newRow("metatags, no Lumbra") << QStringLiteral("metatags") << false;
        QTest::newRow("metatags, Lumbra's projects folder") << QStringLiteral("metatags") << true;
        QTest::newRow("selected keywords") << QStringLiteral("selected") << false;
    }
    void exports()
    {
        QFETCH(QString, command);
        QFETCH(bool, lumbra);
        const auto fixture = openWindow(kFirstPages);
        QVERIFY(fixture);
        QVERIFY(runFromToolBar(*fixture));
        closeStats(*fixture);
        m_messages.clear();
        QTemporaryDir folder;
        // The trailing slash lets "_default/in/" be appended straight onto it.
        const QString projects = folder.filePath(QStringLiteral("projects/"));
        if (lumbra) {
            // Only the projects folder is made here; the export is expected to create _default/in/
            // below it, as the check for an existing start folder shows later.
            QVERIFY(QDir().mkpath(projects));
            fixture->registry->writeValue(store::RegistryHive::LocalMachine,
                                          QStringLiteral("Software\\Vandrel\\Lumbra"),
                                          QStringLiteral("ProjectDir"), projects);
        }
        const QString startFolder =
            lumbra ? projects + QStringLiteral("_default/in/") : store::programFolder();
        const QString path = folder.filePath(QStringLiteral("out.txt"));
        // The dialog answers with this path whatever it proposes, so the file is read from here.
        m_saveAnswer = path;
        harvest::HarvestSession &session = fixture->harvest->session();
        gui::MainWindow &window = *fixture->window;

        QString expectedText;
        QString proposedName;
        QString message;
        if (command == QLatin1String("keywords")) {
            QTest::mouseClick(window.rightPanel()->exportButton(), Qt::LeftButton);
            proposedName = QStringLiteral("Keywords.txt");
            message = QStringLiteral("Keywords exported successfuly.");
            // The expected text comes from the core's own file writers, given the session's data
            // and time text, so the file must match it exactly.
            expectedText =
                harvest::keywordsFileText(session.keywordTally().entries(), session.nowText());
            QVERIFY(expectedText.contains(QStringLiteral("\r\nseo\r\ntools\r\nweb\r\n")));
        } else if (command == QLatin1String("metatags")) {
            QTest::mouseClick(window.leftPanel()->exportTitlesButton(), Qt::LeftButton);
            proposedName = QStringLiteral("metatags.txt");
            message = QStringLiteral("Metatags exported successfuly.");
            expectedText = harvest::metatagsFileText(session.harvestTags(), session.nowText());
            QVERIFY(expectedText.contains(QStringLiteral("content=\"seo,tools,web,shop\"")));
        } else {
            QTreeView *view = window.keywordView();
            // Rows 0 and 2, seo and web, are selected; tools in row 1 is left out.
            clickRow(view, 0);
            clickRow(view, 2, Qt::ControlModifier);
            window.exportAction()->trigger();
            proposedName = QStringLiteral("Keywords.txt");
            expectedText = harvest::selectedKeywordsFileText(session.keywordList().selectedRows(),
                                                             session.nowText());
            QVERIFY(expectedText.contains(QStringLiteral("\r\nseo\r\nseo\t80.00%\t4\r\n")));
            QVERIFY(expectedText.contains(QStringLiteral("\r\nweb\r\n")));
            QVERIFY(!expectedText.contains(QStringLiteral("\r\ntools\r\n")));
        }
        QCOMPARE(m_dialogs.size(), 1);
        // The dialog proposes the start folder plus the default file name.
        QCOMPARE(m_dialogs.first().proposedPath, startFolder + proposedName);
        QCOMPARE(m_dialogs.first().filter, QStringLiteral("Text Files (*.txt)"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), expectedText);
        // The selected export shows no message and opens no folder.
        if (command == QLatin1String("selected")) {
            QVERIFY(m_messages.isEmpty());
            QVERIFY(m_shell.requests().isEmpty());
            return;
        }
        QVERIFY(QDir(startFolder).exists());
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().text, message);
        QCOMPARE(m_messages.first().buttonsValue, kExclamation);
        // The other exports open their start folder through the shell, which records the request
        // instead of carrying it out.
        QCOMPARE(m_shell.requests().size(), 1);
        QCOMPARE(m_shell.requests().first().kind,
                 store::RecordingShell::Request::Kind::OpenDocument);
        QCOMPARE(m_shell.requests().first().target, startFolder);
    }

    // A cancelled dialog writes and shows nothing.
    void exportCancelled()
    {
        const auto fixture = openWindow(kFirstPages);
        QVERIFY(fixture);
        QVERIFY(runSpiderFromMenu(*fixture));
        m_saveAnswer.clear();
        QTest::mouseClick(fixture->window->rightPanel()->exportButton(), Qt::LeftButton);
        fixture->window->exportAction()->trigger();
        // Both the panel button and the menu action opened a dialog, yet nothing was written,
        // shown or opened.
        QCOMPARE(m_dialogs.size(), 2);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(m_shell.requests().isEmpty());
    }
};

// A hand-written main in place of QTEST_MAIN, so that prepareEngineEnvironment is called before
// QApplication is built. The test object then runs under QTest with the command-line arguments.
int main(int argc, char *argv[])
{
    qm::browser::prepareEngineEnvironment();
    QApplication app(argc, argv);
    TestHarvestWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_harvestwindow.moc"
