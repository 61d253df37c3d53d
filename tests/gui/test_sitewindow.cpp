/*
 * Drives the site analysis window end to end against a local HTTP server and checks its layout,
 * runs, stops, messages, sorting, saving and entry points. Most tests serve pages through
 * LoopbackServer and open a window with openWindow. That helper puts the result and broken link
 * models under QAbstractItemModelTester, and the tests usually wait for runEnded through runToEnd
 * before checking models and widgets. In initTestCase, message boxes and save dialogs are replaced
 * by responders that record each request into m_prompts or m_dialogs and answer OK or
 * m_saveAnswer; shell requests go to the RecordingShell m_shell. Before every test, init clears
 * this recorded state and resets the shared application session. coreRun crawls the same site with
 * a bare SiteCrawl and gives the reference the window must match.
 */
#include "browser/engineenvironment.h"
#include "core/site/sitefixture.h"
#include "gui/common/appsession.h"
#include "gui/common/resultlistmenu.h"
#include "gui/common/userprompts.h"
#include "gui/shell/headerfit.h"
#include "gui/shell/mainactions.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/twips.h"
#include "gui/site/brokenlinkmodel.h"
#include "gui/site/listcolumnfit.h"
#include "gui/site/problemmodel.h"
#include "gui/site/siteanalysis.h"
#include "gui/site/siteanalysiswindow.h"
#include "gui/site/siterowmodel.h"
#include "site/sitecrawl.h"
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
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>
#include <memory>

using namespace qm;
using qm::gui::PromptRecord;
using qm::gui::SiteAnalysisWindow;
using qm::site::SiteRow;
using qm::site::SiteRows;
using qm::testing::LoopbackServer;
using qm::testing::ScriptedReply;
using qm::testing::sitePage;

namespace {

// Buttons values the recorded prompts are expected to carry: kInformation for the finished, saved
// and empty box messages, kWarning for the not-found and save-failure ones.
constexpr int kInformation = 64;
constexpr int kWarning = 48;

using Prompt = std::pair<QString, int>; // text and buttons value

// A site three levels deep with a broken page at level one, a broken page at level two and
// tags whose letter case differs, so sorting by text shows.
void serveSite(LoopbackServer &server)
{
    // The start page links a.html, the 404 page gone.html and dir/b.html, so level two holds three
    // pages. Its Keywords tag starts with a capital and holds a comma, which the CSV test relies
    // on for quoting.
    server.routeHtml(QStringLiteral("/"),
                     sitePage(QStringLiteral("Home"),
                              {{QStringLiteral("description"), QStringLiteral("welcome, friends")},
                               {QStringLiteral("Keywords"), QStringLiteral("alpha, Beta")}},
                              {QStringLiteral("a.html"), QStringLiteral("gone.html"),
                               QStringLiteral("dir/b.html")}));
    // a.html leads on to c.html, giving the third level. Its lowercase keywords tag with zebra is
    // the row sharesTheProgramsStore expects the program's store to suppress.
    server.routeHtml(QStringLiteral("/a.html"),
                     sitePage(QStringLiteral("apple"),
                              {{QStringLiteral("keywords"), QStringLiteral("zebra")}},
                              {QStringLiteral("c.html")}));
    // Served with status 404 so it counts as broken. The robots tag on it lets standardLinksBox
    // check that a page broken by status lists no rows in that mode.
    server.routeHtml(QStringLiteral("/gone.html"),
                     sitePage(QStringLiteral("404 Not Found"),
                              {{QStringLiteral("robots"), QStringLiteral("noindex")}}, {}),
                     404);
    // dir/b.html links relatively to deep.html, which resolves inside dir/ and is served below as
    // /dir/deep.html.
    server.routeHtml(QStringLiteral("/dir/b.html"),
                     sitePage(QStringLiteral("Banana"), {}, {QStringLiteral("deep.html")}));
    // c.html links to d.html and the 400 page, so the fourth level holds one good and one broken
    // page, making eight pages in all.
    server.routeHtml(QStringLiteral("/c.html"),
                     sitePage(QStringLiteral("cherry"),
                              {{QStringLiteral("Author"), QStringLiteral("Zed")}},
                              {QStringLiteral("d.html"), QStringLiteral("bad.html")}));
    // Leaf pages with no tags and no links, so the crawl's descent ends at them.
    server.routeHtml(QStringLiteral("/dir/deep.html"), sitePage(QStringLiteral("Damson"), {}, {}));
    server.routeHtml(QStringLiteral("/d.html"), sitePage(QStringLiteral("date"), {}, {}));
    // Status 400 also counts as broken, giving the second of the two broken addresses
    // fullRunListsTheCrawlsRows expects, after gone.html.
    server.routeHtml(QStringLiteral("/bad.html"),
                     sitePage(QStringLiteral("400 Bad Request"), {}, {}), 400);
}

// Result of a bare crawl: its rows and broken link addresses, used as the reference a window's run
// must equal.
struct CoreRun
{
    SiteRows rows;
    QStringList broken;
};

// What the crawl itself lists for a start text, run outside any window.
CoreRun coreRun(const QString &start)
{
    // A fresh, empty store per call, so nothing held from elsewhere can keep tags out of the
    // reference rows.
    web::MetaTagStore store;
    site::SiteCrawl crawl(store);
    // The spy is made before start so a finished signal sent early is still caught.
    QSignalSpy finished(&crawl, &site::SiteCrawl::finished);
    crawl.start(start);
    // On timeout the empty result makes the caller's comparisons fail rather than leaving the test
    // hanging.
    if (!finished.wait(60000))
        return {};
    return {crawl.rows(), crawl.brokenLinks()};
}

// Flattens rows into name, content, url lists, the shape compared with readWorkbookRows, so a
// saved workbook can be checked against the rows shown.
QList<QStringList> texts(const SiteRows &rows)
{
    QList<QStringList> result;
    for (const SiteRow &row : rows)
        result.append({row.name, row.content, row.url});
    return result;
}

void clickHeading(QTreeView *view, int column)
{
    QHeaderView *header = view->header();
    // sectionViewportPosition gives the section's left edge in header viewport coordinates. A
    // section starting at 210 and 280 wide is clicked at x 350, half the header height down.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TestSiteWindow : public QObject
{
    Q_OBJECT

    store::RecordingShell m_shell;
    // Every message box request in order, as the message responder received it.
    QList<PromptRecord> m_prompts;
    // Every save dialog request; the tests expect exactly one per use of Save.
    QList<PromptRecord> m_dialogs;
    // What the save dialog responder answers. An empty answer acts as a cancel, as
    // saveCancelledOrFailing checks.
    QString m_saveAnswer;

    // Reduces the recorded prompts to text and buttons value pairs, so a whole list of expected
    // messages can be compared at once.
    QList<Prompt> prompts() const
    {
        QList<Prompt> result;
        for (const PromptRecord &record : m_prompts)
            result.append({record.text, record.buttonsValue});
        return result;
    }

    // A window of its own, shown, with both models under the model tester.
    struct Opened
    {
        // Declared before window so it outlives it. Members are destroyed in reverse order: the
        // testers first, then the window, then the store the window was built with.
        web::MetaTagStore store;
        std::unique_ptr<SiteAnalysisWindow> window;
        std::unique_ptr<QAbstractItemModelTester> rowTester;
        std::unique_ptr<QAbstractItemModelTester> brokenTester;
    };
    std::unique_ptr<Opened> openWindow()
    {
        auto opened = std::make_unique<Opened>();
        // No parent, so the unique_ptr alone owns the window.
        opened->window = std::make_unique<SiteAnalysisWindow>(m_shell, opened->store, nullptr);
        // Closing must not delete the window. stopDuringRun closes it and still reads its models
        // afterwards, and the unique_ptr deletes it later.
        opened->window->setAttribute(Qt::WA_DeleteOnClose, false);
        // QtTest reporting turns any model consistency break during inserts, resets or sorts into
        // a failure of the running test.
        opened->rowTester = std::make_unique<QAbstractItemModelTester>(
            opened->window->resultModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        opened->brokenTester = std::make_unique<QAbstractItemModelTester>(
            opened->window->brokenLinkModel(),
            QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Shown so the views get real viewport sizes, which the width checks depend on.
        opened->window->show();
        return opened;
    }

    // Types the site text and clicks Analyze, the same path a user takes, and reports whether
    // runEnded came within a minute.
    static bool runToEnd(SiteAnalysisWindow *window, const QString &siteText)
    {
        // The spy is set up before the click, so a run that ends at once, such as one against an
        // unreachable address, is still recorded.
        QSignalSpy ended(window, &SiteAnalysisWindow::runEnded);
        window->urlBox()->setText(siteText);
        window->analyzeButton()->click();
        return ended.wait(60000);
    }

private slots:
    void initTestCase()
    {
        // Test mode sends standard locations to test folders, so the tests don't touch the user's
        // own ones.
        QStandardPaths::setTestModeEnabled(true);
        // Registered so signals carrying SiteRows can be queued and recorded by QSignalSpy.
        qRegisterMetaType<qm::site::SiteRows>();
        // Every message box is answered OK at once and recorded, so no test blocks on a modal
        // prompt.
        gui::setMessageResponder([this](const PromptRecord &record) {
            m_prompts.append(record);
            return int(gui::kAnswerOk);
        });
        // The save dialog is answered with m_saveAnswer as it stands at the time of the call, so a
        // test sets it before triggering Save.
        gui::setSaveDialogResponder([this](const PromptRecord &record) {
            m_dialogs.append(record);
            return m_saveAnswer;
        });
    }

    // Runs before each test function and each data row. It clears the records, the shell's
    // requests and the shared session, so checks such as one dialog or no shell requests count
    // only the current test.
    void init()
    {
        m_prompts.clear();
        m_dialogs.clear();
        m_saveAnswer.clear();
        m_shell.clear();
        gui::AppSession::instance().reset();
    }

    // Checks the window as first loaded: object names, captions, bold frame titles, the File menu
    // with Save disabled, and the first widths of both lists.
    void layoutAsLoaded()
    {
        const auto opened = openWindow();
        SiteAnalysisWindow *window = opened->window.get();
        QCOMPARE(window->objectName(), QStringLiteral("frmSiteCrawler"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Pathomir"));
        QVERIFY(window->findChild<QLineEdit *>(QStringLiteral("txtUrl")));
        QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("cmdSpider"))->text(),
                 QStringLiteral("Analyze"));
        QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("cmdClose"))->text(),
                 QStringLiteral("&Close"));
        QVERIFY(window->findChild<QLabel *>(QStringLiteral("lblStatus"))->isHidden());
        const QStringList frames{QStringLiteral("Analyze"), QStringLiteral("Results"),
                                 QStringLiteral("Broken Links")};
        for (const QString &caption : frames) {
            const auto boxes = window->findChildren<QGroupBox *>();
            // Each caption must appear on at least one bold group box; the message names the frame
            // that fails.
            QVERIFY2(std::any_of(boxes.cbegin(), boxes.cend(),
                                 [&](const QGroupBox *box) {
                                     return box->title() == caption && box->font().bold();
                                 }),
                     qPrintable(caption));
        }
        const auto *menu = window->findChild<QMenu *>(QStringLiteral("mnuFile"));
        QCOMPARE(menu->title(), QStringLiteral("&File"));
        QAction *save = window->saveAction();
        QCOMPARE(save->objectName(), QStringLiteral("mnuSave"));
        QCOMPARE(save->text(), QStringLiteral("&Save"));
        QCOMPARE(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        // Save starts disabled, since nothing has been listed yet.
        QVERIFY(!save->isEnabled());

        QTreeView *results = window->findChild<QTreeView *>(QStringLiteral("lstView"));
        QCOMPARE(results, window->resultView());
        QStringList headings;
        for (int column = 0; column < results->model()->columnCount(); ++column)
            headings.append(results->model()->headerData(column, Qt::Horizontal).toString());
        QCOMPARE(headings, (QStringList{QStringLiteral("Metatag"), QStringLiteral("Content"),
                                        QStringLiteral("Url")}));
        const int width = results->viewport()->width();
        QVERIFY(width > 300);
        // Integer division splits the width 30, 40 and the remainder. For a viewport 701 wide that
        // is 210, 280 and 211.
        QCOMPARE(results->header()->sectionSize(0), width * 30 / 100);
        QCOMPARE(results->header()->sectionSize(1), width * 40 / 100);
        // The last column takes what the rounding of the first two left over.
        QCOMPARE(results->header()->sectionSize(2), width - width * 30 / 100 - width * 40 / 100);
        QTreeView *broken = window->findChild<QTreeView *>(QStringLiteral("LstView1"));
        // Only the frame captions are bold, not what the frames hold.
        for (const QWidget *inside :
             {static_cast<QWidget *>(window->urlBox()), static_cast<QWidget *>(results),
              static_cast<QWidget *>(broken)})
            QVERIFY2(!inside->font().bold(), qPrintable(inside->objectName()));
        QCOMPARE(broken->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("URL"));
        // Its one column spans the list, heading included.
        QCOMPARE(broken->header()->sectionSize(0), broken->viewport()->width());
        // The lone column must also be no narrower than the width gui::twips converts from 6180.
        QVERIFY(broken->header()->sectionSize(0) >= gui::twips(6180));
    }

    // Columns that share a width: short ones get what they need, long ones share the rest by
    // weight, none goes under its caption, and all of them fill the width exactly when they can.
    // The designed size is the first one: the window can be maximised, and the lists take
    // the room a larger window gives.
    void growsWithItsWindow()
    {
        LoopbackServer server;
        serveSite(server);
        const auto opened = openWindow();
        SiteAnalysisWindow *window = opened->window.get();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The window opens at its designed size before any resize.
        QCOMPARE(window->size(), QSize(780, 700));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // The maximum must exceed 1400 for the resize below to be honoured.
        QVERIFY(window->maximumSize().width() > 1400);
        QVERIFY(runToEnd(window, server.baseUrl()));
        QTreeView *list = window->resultView();
        // Height of one row, used to count how many rows the viewport shows before and after the
        // resize.
        const int rowHeight = list->sizeHintForRow(0);
        QVERIFY(rowHeight > 0);
        const int rowsBefore = list->viewport()->height() / rowHeight;
        const int widthBefore = list->viewport()->width();

        // The QTRY_ checks that follow wait, because the resize and the layout settle through
        // queued events.
        window->resize(1400, 900);
        QTRY_COMPARE(window->size(), QSize(1400, 900));
        // More than five extra visible rows shows the list, not just the window, took the added
        // height.
        QTRY_VERIFY(list->viewport()->height() / rowHeight > rowsBefore + 5);
        QVERIFY(list->viewport()->width() > widthBefore + 500);
        QVERIFY(window->problemView()->viewport()->width() > widthBefore + 500);
    }

    // Ctrl+C copies the selected rows, tab-separated, in the order shown; the context menu
    // copies a row's address and hands it to a browser.
    void copiesRowsAndOffersAMenu()
    {
        LoopbackServer server;
        serveSite(server);
        const auto opened = openWindow();
        SiteAnalysisWindow *window = opened->window.get();
        QVERIFY(runToEnd(window, server.baseUrl()));
        QTreeView *list = window->resultView();
        const QAbstractItemModel *model = list->model();
        QVERIFY(model->rowCount() > 3);
        // Builds the clipboard text for one row: its cells joined by tabs and ended by a newline,
        // the format Ctrl+C must produce.
        const auto rowText = [model](int row) -> QString {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            return cells.join(u'\t') + u'\n';
        };
        // Chosen from the bottom up: the text still follows the list's order.
        list->selectionModel()->select(model->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Row 1 is selected after row 2, yet the copied text must still give row 1 first.
        list->selectionModel()->select(model->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Cleared so a stale clipboard cannot make the comparison pass.
        QGuiApplication::clipboard()->clear();
        // Focus lets the key press reach the view's copy handling.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), rowText(1) + rowText(2));

        QSignalSpy toBrowser(window, &SiteAnalysisWindow::openInBrowserRequested);
        const QString address = model->index(1, gui::SiteRowModel::UrlColumn).data().toString();
        QVERIFY(address.startsWith(QStringLiteral("http://")));
        // The menu helper is a child of the list. menuAt builds a menu for the row under a point,
        // and here the unique_ptr owns it.
        auto *menus = list->findChild<gui::ResultListMenu *>();
        QVERIFY(menus);
        std::unique_ptr<QMenu> menu(menus->menuAt(list->visualRect(model->index(1, 0)).center()));
        // Finds a menu action by its exact text, mnemonic ampersands included, or gives null when
        // none matches.
        const auto entry = [&menu](const QString &text) {
            const QList<QAction *> actions = menu->actions();
            const auto found = std::find_if(actions.cbegin(), actions.cend(),
                                            [&](QAction *a) { return a->text() == text; });
            return found == actions.cend() ? nullptr : *found;
        };
        QVERIFY(entry(QStringLiteral("&Copy")) && entry(QStringLiteral("&Copy"))->isEnabled());
        // Copy Address puts the Url column of the row under the point on the clipboard.
        entry(QStringLiteral("Copy &Address"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), address);
        // Open in the Browser only emits openInBrowserRequested with the address, once per
        // trigger.
        entry(QStringLiteral("&Open in the Browser"))->trigger();
        QCOMPARE(toBrowser.size(), 1);
        QCOMPARE(toBrowser.first().first().toString(), address);
        // The system browser goes through the shell, recorded as one request whose target is the
        // address.
        entry(QStringLiteral("Open in the &System's Browser"))->trigger();
        QCOMPARE(m_shell.requests().size(), 1);
        QCOMPARE(m_shell.requests().first().target, address);
    }

    // Each row gives the wanted widths, the floors (caption widths), the available width and the
    // spare weights. In the first row 400 less 250 leaves 150, shared 3 to 1 so the columns come
    // to 50, 212 and 138, exactly 400.
    void sharingColumnWidths_data()
    {
        QTest::addColumn<QList<int>>("wanted");
        QTest::addColumn<QList<int>>("floors");
        QTest::addColumn<int>("available");
        QTest::addColumn<QList<int>>("spare");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("all fit, spare by weight")
            << QList<int>{50, 100, 100} << QList<int>{40, 40, 40} << 400 << QList<int>{0, 3, 1}
            << QList<int>{50, 212, 138};
        // Without weights all spare goes to the last column. 300 less 150 leaves 150, so the last
        // gets 100 plus 150, 250.
        QTest::newRow("all fit, no weights: the last takes it")
            << QList<int>{50, 100} << QList<int>{40, 40} << 300 << QList<int>{}
            << QList<int>{50, 250};
        // Column 1 wants more than fits. The short columns keep 60 and 200, and the long one gets
        // the 340 left.
        QTest::newRow("one long column") << QList<int>{60, 900, 200} << QList<int>{40, 40, 40}
                                         << 600 << QList<int>{0, 1, 1} << QList<int>{60, 340, 200};
        // Columns 1 and 2 are both long. After 60 and 50 for the short ones, 490 is left and split
        // evenly by their equal weights, 245 each.
        QTest::newRow("two long columns share evenly")
            << QList<int>{60, 900, 700, 50} << QList<int>{40, 60, 60, 40} << 600
            << QList<int>{1, 1, 0, 0} << QList<int>{60, 245, 245, 50};
        // 660 less 60 leaves 600 for the two long columns, split 2 to 1 as 400 and 200.
        QTest::newRow("long columns share by weight")
            << QList<int>{60, 900, 900} << QList<int>{40, 40, 40} << 660 << QList<int>{0, 2, 1}
            << QList<int>{60, 400, 200};
        // Floors win over the width: 80 and 90 are returned though together they take 170, more
        // than the 100 available.
        QTest::newRow("captions wider than the list")
            << QList<int>{10, 10} << QList<int>{80, 90} << 100 << QList<int>{1, 1}
            << QList<int>{80, 90};
    }
    void sharingColumnWidths()
    {
        QFETCH(QList<int>, wanted);
        QFETCH(QList<int>, floors);
        QFETCH(int, available);
        QFETCH(QList<int>, spare);
        QFETCH(QList<int>, expected);
        QCOMPARE(gui::shareColumnWidths(wanted, floors, available, spare), expected);
    }

    // After a run every column shows its caption whole, the short texts (tag names, statuses,
    // reasons) whole, and the columns together span the list.
    void listsFitTheirTextsAfterARun()
    {
        LoopbackServer server;
        serveSite(server);
        const auto opened = openWindow();
        SiteAnalysisWindow *window = opened->window.get();
        QVERIFY(runToEnd(window, server.url(QStringLiteral("/"))));
        // True when the column is at least as wide as the size hint of every cell in it, so no
        // text in that column is cut.
        const auto wholeTexts = [](QTreeView *view, int column) {
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                const QModelIndex index = view->model()->index(row, column);
                if (view->header()->sectionSize(column) < view->sizeHintForIndex(index).width())
                    return false;
            }
            return true;
        };
        for (QTreeView *view : {window->resultView(), window->problemView()}) {
            QHeaderView *header = view->header();
            int total = 0;
            for (int column = 0; column < header->count(); ++column) {
                // Each section must be at least its caption's width, and the sections together
                // must equal the viewport width.
                QVERIFY(header->sectionSize(column) >= gui::captionWidth(*header, column));
                total += header->sectionSize(column);
            }
            QCOMPARE(total, view->viewport()->width());
        }
        QVERIFY(wholeTexts(window->resultView(), gui::SiteRowModel::NameColumn));
        QVERIFY(wholeTexts(window->problemView(), gui::ProblemModel::StatusColumn));
        QVERIFY(wholeTexts(window->problemView(), gui::ProblemModel::ReasonColumn));
        QVERIFY(wholeTexts(window->problemView(), gui::ProblemModel::UrlColumn));
        QCOMPARE(window->brokenLinkView()->header()->sectionSize(0),
                 window->brokenLinkView()->viewport()->width());
    }

    // A whole run lists what the crawl lists, in its order, and leaves Save enabled.
    void fullRunListsTheCrawlsRows()
    {
        LoopbackServer server;
        serveSite(server);
        const QString start = server.url(QStringLiteral("/"));
        // The reference comes from a bare crawl of the same start page.
        const CoreRun expected = coreRun(start);
        // The Quarter Level separator shows the crawl reached the fourth level.
        QVERIFY(expected.rows.contains(SiteRow::separator(QStringLiteral("Quarter Level"))));
        QCOMPARE(expected.broken, (QStringList{server.url(QStringLiteral("/gone.html")),
                                               server.url(QStringLiteral("/bad.html"))}));

        const auto opened = openWindow();
        SiteAnalysisWindow *window = opened->window.get();
        harvest::HarvestSettings settings;
        settings.parallelRequests = 2; // the program's setting, not the crawl's default
        // Set through the shared session before the click, so the run takes it; crawl()->options()
        // below shows it arrived.
        gui::AppSession::instance().setHarvestSettings(settings);
        window->urlBox()->setText(start);
        // The click is done here rather than through runToEnd, so the state can be checked while
        // the run is still going.
        QSignalSpy ended(window, &SiteAnalysisWindow::runEnded);
        window->analyzeButton()->click();
        // While the run goes, Analyze and Save wait and the status says so.
        QVERIFY(!window->analyzeButton()->isEnabled());
        QVERIFY(!window->saveAction()->isEnabled());
        QVERIFY(window->stopButton()->isEnabled());
        QVERIFY(window->statusLabel()->isVisible());
        QCOMPARE(window->statusLabel()->text(), QStringLiteral("Parsing site, please wait..."));
        QCOMPARE(window->crawl()->options().parallelRequests, 2);
        QVERIFY(ended.wait(60000));

        // The window's rows and broken addresses equal the bare crawl's, in the same order.
        QCOMPARE(window->resultModel()->rows(), expected.rows);
        QCOMPARE(window->brokenLinkModel()->addresses(), expected.broken);
        QCOMPARE(prompts(),
                 QList<Prompt>{Prompt(QStringLiteral("analyze finished"), kInformation)});
        QVERIFY(window->statusLabel()->isHidden());
        // The summary stays: the site's eight pages (each once, however often listed, the two
        // broken ones too), rows (separators aside), broken, failed.
        QVERIFY(window->progressLabel()->isVisible());
        // The row count leaves out three rows, one per separator: the Second, Third and Quarter
        // Level separators the four-level site produces.
        QCOMPARE(
            window->progressLabel()->text(),
            QStringLiteral("8 pages, %1 rows, 2 broken, 2 failed").arg(expected.rows.size() - 3));
        QVERIFY(window->saveAction()->isEnabled());
        QVERIFY(window->analyzeButton()->isEnabled());
        QVERIFY(!window->stopButton()->isEnabled());

        // A second run on another site shows only that site.
        LoopbackServer other;
        // A second server with two pages, neither broken.
        other.routeHtml(QStringLiteral("/"),
                        sitePage(QStringLiteral("Other"), {}, {QStringLiteral("x.html")}));
        other.routeHtml(QStringLiteral("/x.html"), sitePage(QStringLiteral("X"), {}, {}));
        // Cleared so prompts from the first run do not mix with the second.
        m_prompts.clear();
        QVERIFY(runToEnd(window, other.baseUrl()));
        // Compared with a bare crawl of the second site, so no row of the first site may remain.
        QCOMPARE(window->resultModel()->rows(), coreRun(other.baseUrl()).rows);
        QVERIFY(window->brokenLinkModel()->addresses().isEmpty());
    }

    // Stop ends the run at once; the rows so far stay and Save is enabled as after any end.
    // Closing the window ends it the same way.
    void stopDuringRun_data()
    {
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("Stop button") << false;
        QTest::newRow("window closed") << true;
    }
    void stopDuringRun()
    {
        QFETCH(bool, byClosing);
        LoopbackServer server;
        // The start page links a quick page and a slow one; the slow reply keeps the run open long
        // enough to stop it.
        server.routeHtml(QStringLiteral("/"),
                         sitePage(QStringLiteral("Home"),
                                  {{QStringLiteral("description"), QStringLiteral("root")}},
                                  {QStringLiteral("a.html"), QStringLiteral("slow.html")}));
        server.routeHtml(QStringLiteral("/a.html"), sitePage(QStringLiteral("A"), {}, {}));
        ScriptedReply slow = ScriptedReply::html(sitePage(QStringLiteral("Slow"), {}, {}));
        slow.delayMs = 3000; // far longer than the test needs to press Stop
        // Served with the scripted delay instead of as plain HTML.
        server.route(QStringLiteral("/slow.html"), slow);

        const auto opened = openWindow();
        SiteAnalysisWindow *window = opened->window.get();
        window->urlBox()->setText(server.baseUrl());
        QSignalSpy ended(window, &SiteAnalysisWindow::runEnded);
        window->analyzeButton()->click();
        // Waits until at least three rows are listed, so the stop below has partial rows to keep.
        QVERIFY(QTest::qWaitFor([&] { return window->resultModel()->rowCount() >= 3; }, 30000));
        QVERIFY(window->isRunning());
        QVERIFY(window->progressLabel()->isVisible());
        // While the run goes, the progress text names the level being crawled.
        QVERIFY2(window->progressLabel()->text().startsWith(QStringLiteral("Level 1: ")),
                 qPrintable(window->progressLabel()->text()));

        // Either way the run must end synchronously: ended is counted at once, with no wait.
        if (byClosing)
            window->close();
        else
            window->stopButton()->click();
        QCOMPARE(ended.count(), 1);
        QVERIFY(!window->isRunning());
        // The rows kept are exactly what the crawl had collected when it was stopped.
        QCOMPARE(window->resultModel()->rows(), window->crawl()->rows());
        QCOMPARE(window->resultModel()->rows().first(),
                 (SiteRow{QStringLiteral("description"), QStringLiteral("root"),
                          server.url(QStringLiteral("/"))}));
        // slow.html's title row is absent because its reply was still delayed when the run
        // stopped.
        QVERIFY(!window->resultModel()->rows().contains(
            SiteRow{QStringLiteral("Title"), QStringLiteral("Slow"),
                    server.url(QStringLiteral("/slow.html"))}));
        // A stopped run shows no finished message.
        QVERIFY(prompts().isEmpty());
        QVERIFY(window->statusLabel()->isHidden());
        QVERIFY2(window->progressLabel()->text().endsWith(
                     QStringLiteral(" (stopped: the lists are partial)")),
                 qPrintable(window->progressLabel()->text()));
        QVERIFY(window->saveAction()->isEnabled());
        QVERIFY(window->analyzeButton()->isEnabled());
        QVERIFY(!window->stopButton()->isEnabled());
    }

    void messages_data()
    {
        QTest::addColumn<QString>("siteText"); // %1 stands for the server's address
        QTest::addColumn<QList<Prompt>>("expected");
        QTest::addColumn<bool>("rowsKept"); // the earlier run's rows are still shown
        // The not-found warning, shared by several rows.
        const Prompt notFound(QStringLiteral("Site URL does not exist"), kWarning);
        // An empty box gives an information prompt and starts no run, so the earlier rows stay.
        QTest::newRow("empty box")
            << QString() << QList<Prompt>{Prompt(QStringLiteral("A URL must enter"), kInformation)}
            << true;
        // Blanks alone do start a run, which finds nothing and clears the earlier rows.
        QTest::newRow("blanks only") << QStringLiteral("   ") << QList<Prompt>{notFound} << false;
        // Port 1 on the loopback address has no server, so the run ends with the not-found
        // warning.
        QTest::newRow("no server there")
            << QStringLiteral("http://127.0.0.1:1/") << QList<Prompt>{notFound} << false;
        // A start page that exists but links nowhere gives both warnings, in this order.
        QTest::newRow("start page without links")
            << QStringLiteral("%1/nolinks/")
            << QList<Prompt>{notFound, Prompt(QStringLiteral("URL does not exist"), kWarning)}
            << false;
    }
    void messages()
    {
        QFETCH(QString, siteText);
        QFETCH(QList<Prompt>, expected);
        QFETCH(bool, rowsKept);
        LoopbackServer server;
        server.routeHtml(QStringLiteral("/"),
                         sitePage(QStringLiteral("Home"), {}, {QStringLiteral("a.html")}));
        server.routeHtml(QStringLiteral("/a.html"), sitePage(QStringLiteral("A"), {}, {}));
        server.routeHtml(QStringLiteral("/nolinks/"), sitePage(QStringLiteral("Lonely"), {}, {}));
        const auto opened = openWindow();
        SiteAnalysisWindow *window = opened->window.get();
        // A first run fills the list so the test can tell whether a failing second attempt keeps
        // or clears it.
        QVERIFY(runToEnd(window, server.baseUrl()));
        const SiteRows earlier = window->resultModel()->rows();
        QVERIFY(!earlier.isEmpty());
        m_prompts.clear();

        // The server's address is filled in only where the row asks for it.
        const QString text =
            siteText.contains(QLatin1String("%1")) ? siteText.arg(server.baseUrl()) : siteText;
        window->urlBox()->setText(text);
        QSignalSpy ended(window, &SiteAnalysisWindow::runEnded);
        window->analyzeButton()->click();
        // Rows that start a run wait for it to end; the empty box case is checked at once.
        if (!rowsKept)
            QVERIFY(ended.wait(60000));
        QCOMPARE(prompts(), expected);
        QVERIFY(window->analyzeButton()->isEnabled());
        QVERIFY(window->statusLabel()->isHidden());
        // Save stays enabled in every case, even where the rows were cleared.
        QVERIFY(window->saveAction()->isEnabled());
        QCOMPARE(window->resultModel()->rows(), rowsKept ? earlier : SiteRows());
        if (rowsKept)
            QCOMPARE(QApplication::focusWidget(), window->urlBox());
    }

    void sorting_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QList<Qt::SortOrder>>("orders");
        const auto asc = Qt::AscendingOrder;
        const auto desc = Qt::DescendingOrder;
        // The first click on a column sorts descending, a second click on it ascending.
        QTest::newRow("content twice") << QList<int>{1, 1} << QList<Qt::SortOrder>{desc, asc};
        // The order flips on every click, even when the click moves to another column.
        QTest::newRow("order flips whatever the column")
            << QList<int>{1, 0, 2} << QList<Qt::SortOrder>{desc, asc, desc};
    }
    void sorting()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QList<Qt::SortOrder>, orders);
        LoopbackServer server;
        serveSite(server);
        const auto opened = openWindow();
        SiteAnalysisWindow *window = opened->window.get();
        QVERIFY(runToEnd(window, server.baseUrl()));
        const SiteRows listed = window->resultModel()->rows();
        // More than eight rows, so the sorts have enough to move.
        QVERIFY(listed.size() > 8);

        for (qsizetype i = 0; i < clicks.size(); ++i) {
            const int column = clicks.at(i);
            SiteRows expected = window->resultModel()->rows(); // ties keep the order shown
            clickHeading(window->resultView(), column);
            const auto cell = [column](const SiteRow &row) {
                return column == 0 ? row.name : column == 1 ? row.content : row.url;
            };
            // The expected order is a stable, case-insensitive sort on the clicked column's text;
            // ascending by content, alpha, Beta comes before zebra despite the capital.
            std::stable_sort(
                expected.begin(), expected.end(), [&](const SiteRow &a, const SiteRow &b) {
                    const int c = QString::compare(cell(a), cell(b), Qt::CaseInsensitive);
                    return orders.at(i) == Qt::AscendingOrder ? c < 0 : c > 0;
                });
            // The list and the header's indicator must follow the clicked column and order.
            QCOMPARE(window->resultModel()->rows(), expected);
            QCOMPARE(window->resultView()->header()->sortIndicatorSection(), column);
            QCOMPARE(window->resultView()->header()->sortIndicatorOrder(), orders.at(i));
        }
        // The separators took their places among the tags.
        const SiteRows sorted = window->resultModel()->rows();
        // The clicks moved rows, so the separators were sorted along with the tags rather than
        // kept in place.
        QVERIFY(sorted != listed);
        for (const QString &caption :
             {QStringLiteral("Second Level"), QStringLiteral("Third Level"),
              QStringLiteral("Quarter Level")})
            QVERIFY(sorted.contains(SiteRow::separator(caption)));
    }

    // Rows arriving while the list is sorted go to their sorted places.
    void rowsArriveIntoTheSortedList()
    {
        gui::SiteRowModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.appendRows({{QStringLiteral("a"), QStringLiteral("m"), QStringLiteral("u1")}});
        // Sorted descending by content while holding one row, so later appends must go into sorted
        // places, not onto the end.
        model.sort(gui::SiteRowModel::ContentColumn, Qt::DescendingOrder);
        // Appended in the order Z, separator, b.
        model.appendRows({{QStringLiteral("b"), QStringLiteral("Z"), QStringLiteral("u2")},
                          SiteRow::separator(QStringLiteral("Second Level")),
                          {QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("u3")}});
        QStringList contents;
        for (const SiteRow &row : model.rows())
            contents.append(row.content);
        // Descending and case-insensitive: Z, then the separator whose content is its caption
        // Second Level, then m, then b.
        QCOMPARE(contents, (QStringList{QStringLiteral("Z"), QStringLiteral("Second Level"),
                                        QStringLiteral("m"), QStringLiteral("b")}));
    }

    void save_data()
    {
        QTest::addColumn<bool>("dataFolderExists");
        QTest::addColumn<bool>("sortFirst");
        QTest::newRow("data folder there") << true << false;
        QTest::newRow("data folder missing, sorted list") << false << true;
    }
    void save()
    {
        QFETCH(bool, dataFolderExists);
        QFETCH(bool, sortFirst);
        // The folder the window proposes to save in. It must not exist beforehand, so each row
        // controls whether it does.
        const QString folder = SiteAnalysisWindow::dataFolder();
        QVERIFY2(!QFileInfo::exists(folder), "the program's folder already holds Pathomir/");
        if (dataFolderExists)
            QVERIFY(QDir().mkpath(folder));
        // The guard removes the folder on every exit from the test, failed checks included.
        const auto removeFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });

        LoopbackServer server;
        serveSite(server);
        const auto opened = openWindow();
        SiteAnalysisWindow *window = opened->window.get();
        QVERIFY(runToEnd(window, server.baseUrl()));
        // Sorting first checks that the file follows the order shown, not the crawl's order.
        if (sortFirst)
            clickHeading(window->resultView(), gui::SiteRowModel::ContentColumn);
        m_prompts.clear();

        QTemporaryDir target;
        // The dialog is answered with a path in a temporary folder.
        m_saveAnswer = target.filePath(QStringLiteral("site.xlsx"));
        // The window must be active for the Ctrl+S shortcut to reach it.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(m_dialogs.first().title, QStringLiteral("Save"));
        QCOMPARE(m_dialogs.first().filter,
                 QStringLiteral("Excel Files (*.xlsx);;CSV Files (*.csv)"));
        // The dialog opens in a folder that is there, the name holding no folder.
        const QFileInfo proposed(m_dialogs.first().proposedPath);
        QCOMPARE(proposed.fileName(), QStringLiteral("http___127.xlsx"));
        // Without the data folder, the dialog still opens in a folder that exists.
        QVERIFY(proposed.dir().exists());
        if (dataFolderExists)
            QCOMPARE(m_dialogs.first().proposedPath, folder + QStringLiteral("http___127.xlsx"));

        // One row per row shown, in the order shown, separators included, no heading row.
        QCOMPARE(qm::testing::readWorkbookRows(m_saveAnswer), texts(window->resultModel()->rows()));
        QCOMPARE(prompts(),
                 QList<Prompt>{Prompt(QStringLiteral("Data save successfuly."), kInformation)});
        using Request = store::RecordingShell::Request;
        // After a successful save the shell opens the data folder only if it was there; otherwise
        // nothing is opened and the folder is not created.
        const QList<Request> requests = m_shell.requests();
        if (dataFolderExists) {
            QCOMPARE(requests.size(), 1);
            QCOMPARE(requests.first().kind, Request::Kind::OpenDocument);
            QCOMPARE(requests.first().target, folder);
        } else {
            QVERIFY(requests.isEmpty());
            QVERIFY(!QFileInfo::exists(folder));
        }
    }

    void saveCancelledOrFailing_data()
    {
        QTest::addColumn<QString>("answer"); // %1 stands for a temporary folder
        QTest::addColumn<bool>("failureMessage");
        // An empty answer is a cancelled dialog, and no message follows.
        QTest::newRow("cancelled") << QString() << false;
        // A path under folders that don't exist makes the write fail, which gives a warning.
        QTest::newRow("folder missing") << QStringLiteral("%1/no/such/folder/x.xlsx") << true;
    }
    void saveCancelledOrFailing()
    {
        QFETCH(QString, answer);
        QFETCH(bool, failureMessage);
        const QString folder = SiteAnalysisWindow::dataFolder();
        // The data folder exists here, so the check below shows that a cancel or a failure leads
        // to no open request.
        QVERIFY(QDir().mkpath(folder));
        const auto removeFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });
        LoopbackServer server;
        serveSite(server);
        const auto opened = openWindow();
        SiteAnalysisWindow *window = opened->window.get();
        QVERIFY(runToEnd(window, server.baseUrl()));
        m_prompts.clear();
        QTemporaryDir temporary;
        m_saveAnswer = answer.contains(QLatin1String("%1")) ? answer.arg(temporary.path()) : answer;
        window->saveAction()->trigger();
        QCOMPARE(m_dialogs.size(), 1);
        QVERIFY(m_shell.requests().isEmpty());
        if (!failureMessage) {
            QVERIFY(prompts().isEmpty());
            return;
        }
        QCOMPARE(m_prompts.size(), 1);
        QCOMPARE(m_prompts.first().buttonsValue, kWarning);
        // The warning text holds a " - " between its parts.
        QVERIFY(m_prompts.first().text.contains(QStringLiteral(" - ")));
        // No file is left at the failing path.
        QVERIFY(!QFileInfo::exists(m_saveAnswer));
    }

    void proposedName_data()
    {
        QTest::addColumn<QString>("siteText");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("www and a folder")
            << QStringLiteral("www.site.org/dir") << QStringLiteral("site.xlsx");
        // The scheme stays, its colon and slashes turned into underscores.
        QTest::newRow("scheme kept")
            << QStringLiteral("http://site.org") << QStringLiteral("http___site.xlsx");
        // A slash inside the name becomes an underscore, and the name ends at the dot.
        QTest::newRow("a folder in the name")
            << QStringLiteral("site/a.b") << QStringLiteral("site_a.xlsx");
        // Without a dot the name part is empty, leaving only the extension.
        QTest::newRow("no dot") << QStringLiteral("localhost") << QStringLiteral(".xlsx");
    }
    void proposedName()
    {
        QFETCH(QString, siteText);
        QFETCH(QString, proposed);
        const auto opened = openWindow();
        SiteAnalysisWindow *window = opened->window.get();
        // A run against port 1 finds nothing but ends, which enables Save without any server.
        QVERIFY(runToEnd(window, QStringLiteral("http://127.0.0.1:1/")));
        // The name comes from the box's text when Save is used, not from the address of the run.
        window->urlBox()->setText(siteText);
        window->saveAction()->trigger();
        QCOMPARE(m_dialogs.size(), 1);
        const QFileInfo path(m_dialogs.first().proposedPath);
        QCOMPARE(path.fileName(), proposed);
        QVERIFY(path.isAbsolute());
        QVERIFY(path.dir().exists());
    }

    // The Problems list names every page that failed or answered 400 and more; it sorts by a
    // heading, the status as a number.
    void problemsList()
    {
        LoopbackServer server;
        serveSite(server);
        const auto opened = openWindow();
        SiteAnalysisWindow *window = opened->window.get();
        // The problem model gets its own tester, since openWindow covers only the result and
        // broken link models.
        QAbstractItemModelTester tester(window->problemModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(runToEnd(window, server.url(QStringLiteral("/"))));
        QCOMPARE(window->problemModel()->problems(), window->crawl()->problems());
        QTreeView *view = window->problemView();
        QCOMPARE(view->objectName(), QStringLiteral("lstProblems"));
        QAbstractItemModel *shown = view->model();
        // Two problems: gone.html and bad.html.
        QCOMPARE(shown->rowCount(), 2);
        QCOMPARE(shown->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Reason"));
        // Before any sort, row 0 is gone.html: its address, the page that linked to it, and its
        // reason.
        QCOMPARE(shown->index(0, 0).data().toString(), server.url(QStringLiteral("/gone.html")));
        QCOMPARE(shown->index(0, 1).data().toString(), server.url(QStringLiteral("/")));
        QCOMPARE(shown->index(0, 3).data().toString(), QStringLiteral("404 Not Found"));
        // Sorts by the status column, read as a number. The two statuses differ, so a second click
        // must swap the rows.
        clickHeading(view, 2);
        const int first = shown->index(0, 2).data().toInt();
        const int second = shown->index(1, 2).data().toInt();
        QVERIFY(first != second);
        clickHeading(view, 2);
        QCOMPARE(shown->index(0, 2).data().toInt(), second);
        QCOMPARE(shown->index(1, 2).data().toInt(), first);
    }

    // The check box chooses the link mode of the next run and is remembered between windows.
    void standardLinksBox()
    {
        LoopbackServer server;
        serveSite(server);
        {
            const auto opened = openWindow();
            QCheckBox *box = opened->window->standardLinksBox();
            QCOMPARE(box->objectName(), QStringLiteral("chkStandardLinks"));
            QCOMPARE(box->text(), QStringLiteral("Read links as a browser does"));
            QVERIFY(!box->isChecked());
            // Checked, then the window is destroyed at the end of the block; by then the choice
            // must be stored.
            box->setChecked(true);
        }
        // The choice is kept as 1 under the current user's registry key.
        QCOMPARE(store::RegistryStore()
                     .readValue(store::RegistryHive::CurrentUser,
                                QStringLiteral("Software\\Vandrel\\Quillomat\\Site Analysis"),
                                QStringLiteral("StandardLinks"))
                     .toInt(),
                 1);
        const auto opened = openWindow();
        SiteAnalysisWindow *window = opened->window.get();
        // A new window reads the stored choice back.
        QVERIFY(window->standardLinksBox()->isChecked());
        QVERIFY(runToEnd(window, server.url(QStringLiteral("/"))));
        QCOMPARE(window->crawl()->mode(), QStringLiteral("standard"));
        // Broken by status in this mode: the 404 and the 400 pages list no rows.
        QCOMPARE(window->brokenLinkModel()->addresses(),
                 (QStringList{server.url(QStringLiteral("/gone.html")),
                              server.url(QStringLiteral("/bad.html"))}));
        // In this mode the robots row of gone.html is not listed.
        QVERIFY(!window->resultModel()->rows().contains(
            SiteRow{QStringLiteral("robots"), QStringLiteral("noindex"),
                    server.url(QStringLiteral("/gone.html"))}));
        // Unchecking switches the next run to classic mode.
        window->standardLinksBox()->setChecked(false);
        QVERIFY(runToEnd(window, server.url(QStringLiteral("/"))));
        QCOMPARE(window->crawl()->mode(), QStringLiteral("classic"));
        // A fresh window then starts unchecked, so the cleared choice was stored too; the
        // temporary window is destroyed at the end of this statement.
        QVERIFY(!openWindow()->window->standardLinksBox()->isChecked());
    }

    // Enter in Site URL starts Analyze; each run starts unsorted, separators in their places.
    void enterStartsAnUnsortedRun()
    {
        LoopbackServer server;
        serveSite(server);
        const auto opened = openWindow();
        SiteAnalysisWindow *window = opened->window.get();
        QVERIFY(runToEnd(window, server.url(QStringLiteral("/"))));
        // Sorted first, so the new run has a sort to undo.
        clickHeading(window->resultView(), gui::SiteRowModel::ContentColumn);
        QVERIFY(window->resultModel()->isSorted());
        m_prompts.clear();
        QSignalSpy ended(window, &SiteAnalysisWindow::runEnded);
        window->urlBox()->setFocus();
        // Return in the box starts a run, just as Analyze does.
        QTest::keyClick(window->urlBox(), Qt::Key_Return);
        QVERIFY(ended.wait(60000));
        QVERIFY(!window->resultModel()->isSorted());
        // Rows come in crawl order, separators in their places.
        QCOMPARE(window->resultModel()->rows(), coreRun(server.url(QStringLiteral("/"))).rows);
        // With the sort cleared, the next heading click sorts descending, as on a fresh list.
        QCOMPARE(window->nextSortOrder(), Qt::DescendingOrder);
    }

    void saveCsv()
    {
        LoopbackServer server;
        serveSite(server);
        const auto opened = openWindow();
        SiteAnalysisWindow *window = opened->window.get();
        QVERIFY(runToEnd(window, server.url(QStringLiteral("/"))));
        m_prompts.clear();
        QTemporaryDir target;
        m_saveAnswer = target.filePath(QStringLiteral("site.csv"));
        // With a .csv path as the answer, the file comes out as CSV.
        window->saveAction()->trigger();
        QFile file(m_saveAnswer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Lines end in CR LF; empty parts are skipped, so a final line break adds no line.
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // One heading line, then one line per row shown.
        QCOMPARE(lines.size(), window->resultModel()->rowCount() + 1);
        QCOMPARE(lines.first(), QStringLiteral("Name,Content,Url"));
        // Content holding a comma is quoted; the first row listed is the start page's Keywords
        // tag.
        QCOMPARE(lines.at(1),
                 QStringLiteral("Keywords,\"alpha, Beta\",") + server.url(QStringLiteral("/")));
        QCOMPARE(prompts(),
                 QList<Prompt>{Prompt(QStringLiteral("Data save successfuly."), kInformation)});
    }

    // Every way in opens the window modal over the main window; Close brings the main window
    // back and unloads the window.
    void entryPoints_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("closeByEscape");
        QTest::newRow("Actions menu item") << QStringLiteral("menu") << false;
        QTest::newRow("Ctrl+M") << QStringLiteral("shortcut") << true;
        QTest::newRow("tool bar button") << QStringLiteral("toolbar") << false;
        // The start action M opens the window from startUp, without the main window being shown
        // first.
        QTest::newRow("start action M") << QStringLiteral("start") << true;
    }
    void entryPoints()
    {
        QFETCH(QString, way);
        QFETCH(bool, closeByEscape);
        LoopbackServer server;
        // A start page served locally, its address handed to the main window through the
        // environment.
        server.routeHtml(QStringLiteral("/start"), "<html><title>Start</title>start</html>");
        qputenv("QUILLOMAT_START_PAGE", server.url(QStringLiteral("/start")).toUtf8());
        const store::RegistryStore registry;
        gui::MainWindow mainWindow(m_shell, registry);
        // Installs the site analysis on the main window; analysis->window() stays null until a
        // window is opened.
        gui::SiteAnalysis *analysis = gui::installSiteAnalysis(mainWindow, m_shell);
        QAction *pathomir = mainWindow.pathomirAction();
        QVERIFY(pathomir->isEnabled());
        QCOMPARE(pathomir->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));

        if (way == QLatin1String("start")) {
            gui::AppSession::instance().setStartAction(QStringLiteral("M"));
            mainWindow.startUp();
        } else {
            mainWindow.show();
            QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
            if (way == QLatin1String("menu")) {
                pathomir->trigger();
            } else if (way == QLatin1String("shortcut")) {
                // The main window must be active for Ctrl+M to reach it.
                mainWindow.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
                QTest::keyClick(&mainWindow, Qt::Key_M, Qt::ControlModifier);
            } else {
                QToolBar *bar = mainWindow.actions()->toolBar;
                QAction *button =
                    mainWindow.actions()->toolButtonAction(QStringLiteral("PATHOMIR"));
                QVERIFY(button && button->isEnabled());
                // Clicks the tool button widget itself, the path a user takes.
                QWidget *widget = bar->widgetForAction(button);
                QVERIFY(widget);
                QTest::mouseClick(widget, Qt::LeftButton);
            }
        }
        // Waits up to a minute for the window to be created.
        QVERIFY(QTest::qWaitFor([&] { return analysis->window() != nullptr; }, 60000));
        // A QPointer, so the test can see the window being deleted after it closes.
        QPointer<SiteAnalysisWindow> window = analysis->window();
        QVERIFY(window->isVisible());
        QCOMPARE(window->parentWidget(), &mainWindow);
        QVERIFY(window->isWindow());
        // Modal to its parent window only, not to the whole application.
        QCOMPARE(window->windowModality(), Qt::WindowModal);
        QCOMPARE(window->resultModel()->rowCount(), 0);

        // Hidden first, so the check below shows that closing brings the main window back.
        mainWindow.hide();
        if (closeByEscape) {
            QApplication::setActiveWindow(window);
            QVERIFY(QTest::qWaitForWindowActive(window));
            QTest::keyClick(window, Qt::Key_Escape);
        } else {
            window->closeButton()->click();
        }
        QVERIFY(mainWindow.isVisible());
        // After closing, the window deletes itself; the QPointer goes null and the analysis no
        // longer holds it.
        QVERIFY(QTest::qWaitFor([&] { return window.isNull(); }));
        QVERIFY(analysis->window() == nullptr);
        // Cleared so the variable doesn't reach later tests.
        qunsetenv("QUILLOMAT_START_PAGE");
    }

    // The window lists with the program's store: tags the harvest already holds are not
    // listed again.
    void sharesTheProgramsStore()
    {
        LoopbackServer server;
        serveSite(server);
        web::MetaTagStore store;
        // Fills the store with a harvested page carrying a KEYWORDS tag of Zebra.
        store.scanMetaTags(QStringLiteral("<html><head><title>x</title><meta name=\"KEYWORDS\" "
                                          "content=\"Zebra\"></head></html>"),
                           QStringLiteral("http://harvested.example/"),
                           web::MetaTagStore::ScanForm::Harvest);
        // The harvested page gives two tags.
        QCOMPARE(store.harvestTags().size(), 2);
        const store::RegistryStore registry;
        gui::MainWindow mainWindow(m_shell, registry);
        // The store passed here is the one the window's crawl uses.
        gui::SiteAnalysis *analysis = gui::installSiteAnalysis(mainWindow, m_shell, &store);
        SiteAnalysisWindow *window = analysis->open();
        QVERIFY(runToEnd(window, server.baseUrl()));
        const SiteRow zebra{QStringLiteral("keywords"), QStringLiteral("zebra"),
                            server.url(QStringLiteral("/a.html"))};
        // A bare crawl with its own empty store does list a.html's zebra keyword.
        QVERIFY(coreRun(server.baseUrl()).rows.contains(zebra));
        // The window's run leaves that row out, though the stored tag differs in letter case.
        QVERIFY(!window->resultModel()->rows().contains(zebra));
        // The site run's tags are kept in the shared store as site tags.
        QVERIFY(!store.siteTags().isEmpty());
        // The main window takes the site analysis with it when it closes.
        mainWindow.close();
        QVERIFY(analysis->window() == nullptr);
    }
};

// Prepares the engine environment before QApplication is built, then runs every test slot through
// QTest with the command line's arguments.
int main(int argc, char *argv[])
{
    qm::browser::prepareEngineEnvironment();
    QApplication app(argc, argv);
    TestSiteWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sitewindow.moc"
