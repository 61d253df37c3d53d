/*
 * Tests the keyword statistics window against a harvest built in memory. harvestPages feeds
 * hand-written pages through a HarvestSession's tag store and keyword list, StatsWindow::open
 * builds the window from that session, and the tests read its figure labels, grid, container list
 * and chart. Message prompts and save dialogs go to responders installed once, which record each
 * one and answer Ok or the path in m_saveAnswer, and RecordingShell records desktop requests
 * instead of making them. init clears these records before each test, and Opened keeps a session
 * alive for as long as its window.
 */
#include "gui/common/flatcombobox.h"
#include "gui/common/userprompts.h"
#include "gui/harvest/keywordchart.h"
#include "gui/harvest/statswindow.h"
#include "gui/harvest/textrowsmodel.h"
#include "harvest/harvestsession.h"
#include "harvest/keywordlist.h"
#include "store/programinfo.h"
#include "store/recordingshell.h"
#include "support/workbookreader.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <QTreeView>

using namespace qm;
using qm::gui::PromptRecord;
using qm::gui::StatsWindow;

namespace {

// Compared with the buttonsValue recorded for each message: kInformation for the plain notices,
// kWarning for the writer's own failure reason in saveFailure.
constexpr int kInformation = 64;
constexpr int kWarning = 48;

// One page fed to the harvest; an empty description or keywords field leaves that meta tag out of
// the generated HTML.
struct Page
{
    QString url;
    QString title;
    QString description;
    QString keywords;
};

// Builds a minimal document with the title always present, then a description and a keywords meta
// tag only when their fields are set. So kWorkedPages' second and third pages carry no keywords
// tag, and all four keywords come from the first page's list. Field text goes into the HTML
// through arg without any escaping.
QString pageHtml(const Page &page)
{
    QString html = QStringLiteral("<html><head><title>%1</title>").arg(page.title);
    if (!page.description.isEmpty())
        html += QStringLiteral("<meta name=\"description\" content=\"%1\">").arg(page.description);
    if (!page.keywords.isEmpty())
        html += QStringLiteral("<meta name=\"keywords\" content=\"%1\">").arg(page.keywords);
    return html + QStringLiteral("</head><body>x</body></html>");
}

// Four keywords: seo three times in one description and once in another; web twice in a
// description of five words; shop once there; tools in no other tag.
const QList<Page> kWorkedPages = {
    {QStringLiteral("http://one.example/a.html"), QStringLiteral("Alpha"),
     QStringLiteral("seo seo seo tips"), QStringLiteral("seo,tools,web,shop")},
    {QStringLiteral("http://two.example/b.html"), QStringLiteral("Beta"),
     QStringLiteral("about seo"), QString()},
    {QStringLiteral("ftp://three.example/c.html"), QStringLiteral("Gamma"),
     QStringLiteral("web design web shop now"), QString()},
};

// A harvest as a run leaves it: every page scanned and listed, one fetch per page, then the
// keyword statistics built.
void harvestPages(harvest::HarvestSession &session, const QList<Page> &pages)
{
    // The locale is fixed before any figure is formatted, so percentages read "75.00%" with a
    // point whatever the machine's own locale is.
    session.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Page &page : pages) {
        // One fetch is counted per page, which is where PagesCrawled's "3" for the three worked
        // pages comes from.
        session.countPageFetched();
        session.tagStore().scanMetaTags(pageHtml(page), page.url,
                                        web::MetaTagStore::ScanForm::Harvest);
        session.listLatestPage(page.url);
    }
    // Runs once, after every page is scanned, so the sums and percentages cover the whole harvest
    // rather than the pages seen so far.
    session.keywordList().sumAppearances();
    session.keywordList().recalcPercents(session.locale());
    session.tallyKeywords();
}

QStringList figureTexts(StatsWindow *window)
{
    QStringList texts;
    // Walks the figure ids from TotalAppears to Source in enum order and relies on them being
    // consecutive; the data rows expect six texts, five figures then the source.
    for (int figure = StatsWindow::TotalAppears; figure <= StatsWindow::Source; ++figure)
        texts << window->figureLabel(figure)->text();
    return texts;
}

} // namespace

class TestStatsWindow : public QObject
{
    Q_OBJECT

    store::RecordingShell m_shell;
    // Every message prompt, in order, since the last init.
    QList<PromptRecord> m_messages;
    // Every save dialog request since the last init.
    QList<PromptRecord> m_dialogs;
    // What the save dialog responder returns: a path to save there, or empty to act as a cancel,
    // as in saveData's "cancelled" row.
    QString m_saveAnswer;

    // Ties a window to the session it was opened on. The destructor body deletes the window before
    // the session member is destroyed; when the window has already unloaded itself, the QPointer
    // is null and the delete does nothing.
    struct Opened
    {
        std::unique_ptr<harvest::HarvestSession> session;
        QPointer<StatsWindow> window;
        ~Opened() { delete window.data(); }
    };

    // Harvests kWorkedPages into a fresh session and opens the window on it, then waits until
    // filled() reports the window populated. The wait's result is dropped and a null window is
    // returned as is, so each caller checks what it needs.
    std::unique_ptr<Opened> openWorked()
    {
        auto opened = std::make_unique<Opened>();
        opened->session = std::make_unique<harvest::HarvestSession>();
        harvestPages(*opened->session, kWorkedPages);
        opened->window = StatsWindow::open(*opened->session, m_shell, nullptr);
        if (opened->window)
            (void)QTest::qWaitFor([&] { return opened->window->filled(); });
        return opened;
    }

private slots:
    void initTestCase()
    {
        // Test mode points standard paths at test folders, away from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // Installed once for the whole run: every message prompt is appended to m_messages and
        // answered Ok.
        gui::setMessageResponder([this](const PromptRecord &record) {
            m_messages.append(record);
            return int(gui::kAnswerOk);
        });
        // Save dialogs are recorded and answered with m_saveAnswer as it stands at the moment the
        // dialog is asked for, so a test sets it before clicking save.
        gui::setSaveDialogResponder([this](const PromptRecord &record) {
            m_dialogs.append(record);
            return m_saveAnswer;
        });
    }

    void init()
    {
        // Each test starts with no recorded prompts, no shell requests and an empty, cancelling
        // save answer.
        m_messages.clear();
        m_dialogs.clear();
        m_shell.clear();
        m_saveAnswer.clear();
    }

    // The figures of a keyword and a container, as the user chooses them.
    void figures_data()
    {
        // Worked numbers: seo's three in "seo seo seo tips" are 3 of 4 words, 75.00%; its one in
        // "about seo" is 1 of 2, 50.00%; web's two in "web design web shop now" are 2 of 5,
        // 40.00%. The totals 4 and 2 show as 100.00% and 50.00%, each a share of 4, and every row
        // keeps the first page's address as its source.
        QTest::addColumn<int>("keyword");
        QTest::addColumn<int>("container");
        QTest::addColumn<QStringList>("expected"); // five figures, then the source
        QTest::addColumn<bool>("byKey"); // the container chosen with the Down key, not a click
        const QString source = kWorkedPages.first().url;
        QTest::newRow("seo, three times in the first description")
            << 0 << 0
            << QStringList{QStringLiteral("4"),      QStringLiteral("100.00%"), QStringLiteral("3"),
                           QStringLiteral("75.00%"), QStringLiteral("3.00%"),   source}
            << false;
        QTest::newRow("seo, once in the second description")
            << 0 << 1
            << QStringList{QStringLiteral("4"),      QStringLiteral("100.00%"), QStringLiteral("1"),
                           QStringLiteral("50.00%"), QStringLiteral("1.00%"),   source}
            << false;
        QTest::newRow("seo, the second description chosen with the Down key")
            << 0 << 1
            << QStringList{QStringLiteral("4"),      QStringLiteral("100.00%"), QStringLiteral("1"),
                           QStringLiteral("50.00%"), QStringLiteral("1.00%"),   source}
            << true;
        // tools appears only in the keywords tag, which is not a container, so there is no
        // container row to click (-1 marks that) and the five figures stay empty.
        QTest::newRow("tools, in no other tag: figures empty, source shown")
            << 1 << -1 << QStringList{{}, {}, {}, {}, {}, source} << false;
        QTest::newRow("web, twice in a description of five words")
            << 2 << 0
            << QStringList{QStringLiteral("2"),      QStringLiteral("50.00%"), QStringLiteral("2"),
                           QStringLiteral("40.00%"), QStringLiteral("4.00%"),  source}
            << false;
    }
    void figures()
    {
        QFETCH(int, keyword);
        QFETCH(int, container);
        QFETCH(QStringList, expected);
        QFETCH(bool, byKey);
        const auto opened = openWorked();
        StatsWindow *window = opened->window;
        QVERIFY(window);
        // Choosing a keyword refills the container list; the key path below expects row 0 to be
        // current right afterwards.
        window->keywordBox()->setListIndex(keyword);
        if (byKey) {
            QTreeView *view = window->containerView();
            QCOMPARE(view->currentIndex().row(), 0);
            view->setFocus();
            // Each Down moves the current row by one from row 0, so container presses reach the
            // wanted row.
            for (int row = 0; row < container; ++row)
                QTest::keyClick(view, Qt::Key_Down);
            QCOMPARE(view->currentIndex().row(), container);
        } else if (container >= 0) {
            QTreeView *view = window->containerView();
            // Clicks the centre of the row's second column cell, on the viewport, where the view
            // takes its mouse input.
            const QRect cell = view->visualRect(window->containerModel()->index(container, 1));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            QCOMPARE(window->containerModel()->rowCount(), 0);
        }
        QCOMPARE(figureTexts(window), expected);
        // These three figures are the same whichever keyword or container is chosen.
        QCOMPARE(window->figureLabel(StatsWindow::PagesCrawled)->text(), QStringLiteral("3"));
        QCOMPARE(window->figureLabel(StatsWindow::KeywordCount)->text(), QStringLiteral("4"));
        // Three titles and three descriptions; the keywords tags do not count.
        QCOMPARE(window->figureLabel(StatsWindow::MetatagCount)->text(), QStringLiteral("6"));
    }

    // The container list names each containing tag by type and content, in harvest order.
    void containerList()
    {
        const auto opened = openWorked();
        StatsWindow *window = opened->window;
        QAbstractItemModelTester tester(window->containerModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // seo, keyword 0, sits in two descriptions, listed first page first; the model tester
        // checks that the model keeps Qt's model rules while it is refilled.
        window->keywordBox()->setListIndex(0);
        QCOMPARE(
            window->containerModel()->rows(),
            (QList<QStringList>{{QStringLiteral("description"), QStringLiteral("seo seo seo tips")},
                                {QStringLiteral("description"), QStringLiteral("about seo")}}));
    }

    // On opening: the grid gets the header, the empty row and a row per keyword; the chart its
    // bars, largest first; the last keyword stays chosen; the keyword list gets the totals.
    void activationFillsGridChartAndList()
    {
        const auto opened = openWorked();
        StatsWindow *window = opened->window;
        QVERIFY(window);
        QAbstractItemModelTester tester(window->gridModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QString source = kWorkedPages.first().url;
        // Row 0 is the header and row 1 an empty row; keyword rows follow the keywords tag's
        // order. tools has only zeros and no source because it appears in no container.
        const QList<QStringList> expectedGrid{
            {QStringLiteral("Keyword"), QStringLiteral("Total appears in metatag"),
             QStringLiteral("Total percent"), QStringLiteral("Appears in metatag"),
             QStringLiteral("Keyword density"), QStringLiteral("Percent in this metatag"),
             QStringLiteral("Source")},
            QStringList(7, QString()),
            {QStringLiteral("seo"), QStringLiteral("4"), QStringLiteral("100.00%"),
             QStringLiteral("3"), QStringLiteral("75.00%"), QStringLiteral("3.00%"), source},
            {QStringLiteral("tools"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
             QStringLiteral("0"), QStringLiteral("0"), QString()},
            {QStringLiteral("web"), QStringLiteral("2"), QStringLiteral("50.00%"),
             QStringLiteral("2"), QStringLiteral("40.00%"), QStringLiteral("4.00%"), source},
            {QStringLiteral("shop"), QStringLiteral("1"), QStringLiteral("25.00%"),
             QStringLiteral("1"), QStringLiteral("20.00%"), QStringLiteral("4.00%"), source},
        };
        QCOMPARE(window->gridRows(), expectedGrid);
        // Bars run from the largest total to the smallest, so the tag's order seo, tools, web,
        // shop becomes seo, web, shop, tools.
        QCOMPARE(window->chart()->bars(), (QList<gui::KeywordBar>{{QStringLiteral("seo"), 4},
                                                                  {QStringLiteral("web"), 2},
                                                                  {QStringLiteral("shop"), 1},
                                                                  {QStringLiteral("tools"), 0}}));
        QCOMPARE(window->keywordBox()->currentText(), QStringLiteral("shop"));
        QCOMPARE(window->figureLabel(StatsWindow::AppearsInMetatag)->text(), QStringLiteral("1"));

        const harvest::KeywordList &list = opened->session->keywordList();
        // Finds a keyword's row with rowOf rather than by position, so the check holds however the
        // list is ordered.
        const auto row = [&](const QString &keyword) {
            const harvest::KeywordRow &r = list.row(list.rowOf(keyword));
            return QStringList{r.percent, r.appears};
        };
        QCOMPARE(row(QStringLiteral("seo")),
                 (QStringList{QStringLiteral("100.00%"), QStringLiteral("4")}));
        // The list holds its own figures for tools, 1 and 25.00%, while the grid shows zeros for
        // it.
        QCOMPARE(row(QStringLiteral("tools")),
                 (QStringList{QStringLiteral("25.00%"), QStringLiteral("1")}));
        QCOMPARE(row(QStringLiteral("web")),
                 (QStringList{QStringLiteral("50.00%"), QStringLiteral("2")}));

        // A second activation adds nothing to the grid.
        window->activateWindow();
        QApplication::processEvents();
        QCOMPARE(window->gridRows().size(), expectedGrid.size());
    }

    // A keyword list sorted before the window opens still gets each total in its own row.
    void totalsFollowSortedRows()
    {
        harvest::HarvestSession session;
        harvestPages(session, kWorkedPages);
        // Sorting by keyword gives seo, shop, tools, web, unlike the tag's order, so the totals
        // land in the right rows only if they are written by keyword and not by position.
        session.keywordList().sortByColumn(harvest::KeywordList::KeywordColumn);
        QCOMPARE(session.keywordList().row(0).keyword, QStringLiteral("seo"));
        QPointer<StatsWindow> window = StatsWindow::open(session, m_shell, nullptr);
        QVERIFY(QTest::qWaitFor([&] { return window->filled(); }));
        const harvest::KeywordList &list = session.keywordList();
        QCOMPARE(list.row(list.rowOf(QStringLiteral("shop"))).appears, QStringLiteral("1"));
        QCOMPARE(list.row(list.rowOf(QStringLiteral("seo"))).appears, QStringLiteral("4"));
        QCOMPARE(list.row(list.rowOf(QStringLiteral("seo"))).percent, QStringLiteral("100.00%"));
        // No Opened owns this window, so it is deleted here, before session goes out of scope.
        delete window.data();
    }

    void noKeyword()
    {
        harvest::HarvestSession session;
        // The page has a description but no keywords tag, so the harvest holds no keyword and open
        // returns null after a single information message.
        harvestPages(session, {{QStringLiteral("http://x.example/"), QStringLiteral("Plain"),
                                QStringLiteral("nothing here"), QString()}});
        QVERIFY(StatsWindow::open(session, m_shell, nullptr) == nullptr);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().text, QStringLiteral("There is keyword no to show "));
        QCOMPARE(m_messages.first().buttonsValue, kInformation);
        QCOMPARE(m_messages.first().title, QStringLiteral("Metatags and Keywords stats"));
    }

    // Only web addresses go to the desktop, shown without activation.
    void sourceClick_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << QStringLiteral("http://one.example/a.html") << true;
        // The scheme check ignores case, so HTTPS in capitals still counts as a web address.
        QTest::newRow("https") << QStringLiteral("HTTPS://one.example/a.html") << true;
        QTest::newRow("ftp") << QStringLiteral("ftp://one.example/a.html") << false;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    }
    void sourceClick()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        harvest::HarvestSession session;
        // seo is both the keyword and the description, so the window has a source to show: the
        // page address.
        harvestPages(session,
                     {{url, QStringLiteral("T"), QStringLiteral("seo"), QStringLiteral("seo")}});
        QPointer<StatsWindow> window = StatsWindow::open(session, m_shell, nullptr);
        QVERIFY(window);
        QLabel *source = window->figureLabel(StatsWindow::Source);
        QCOMPARE(source->text(), url);
        QTest::mouseClick(source, Qt::LeftButton);
        // A web address gives one OpenWithShell request for that address with kShowNoActivate; any
        // other scheme gives no request at all.
        const QList<store::RecordingShell::Request> expected =
            opened ? QList<store::RecordingShell::Request>{{store::RecordingShell::Request::Kind::
                                                                OpenWithShell,
                                                            url,
                                                            store::kShowNoActivate,
                                                            {}}}
                   : QList<store::RecordingShell::Request>{};
        QCOMPARE(m_shell.requests(), expected);
        delete window.data();
    }

    // "&Save data": the grid as a workbook another program reads; the message; the program's
    // folder opened. A cancel writes and shows nothing.
    void saveData_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("saved") << false;
        QTest::newRow("cancelled") << true;
    }
    void saveData()
    {
        QFETCH(bool, cancel);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("stats.xlsx"));
        // An empty answer stands for the user cancelling the dialog.
        m_saveAnswer = cancel ? QString() : path;
        const auto opened = openWorked();
        StatsWindow *window = opened->window;
        window->saveButton()->click();
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(m_dialogs.first().title, QStringLiteral("Save Data"));
        // The dialog proposes Keyword-Data.xlsx inside the program's folder.
        QCOMPARE(m_dialogs.first().proposedPath,
                 store::programFolder() + QStringLiteral("Keyword-Data.xlsx"));
        QCOMPARE(m_dialogs.first().filter, QStringLiteral("Excel Files (*.xlsx)"));
        if (cancel) {
            QVERIFY(!QFile::exists(path));
            QVERIFY(m_messages.isEmpty());
            QVERIFY(m_shell.requests().isEmpty());
            return;
        }
        // Workbook rows map one to one onto gridRows: 0 header, 1 empty, 2 seo, 3 tools, 4 web, 5
        // shop.
        QList<QStringList> expected = window->gridRows();
        const QList<QStringList> read = qm::testing::readWorkbookRows(path);
        QCOMPARE(read.size(), expected.size());
        QCOMPARE(read.at(0), expected.at(0));
        QCOMPARE(read.at(2).at(0), QStringLiteral("seo"));
        QCOMPARE(read.at(2).at(1), QStringLiteral("4"));
        // The grid shows "100.00%"; the workbook holds 1 with a percent format.
        const QList<QList<qm::testing::StoredCell>> cells = qm::testing::readWorkbookCells(path);
        // seo's "Total percent" cell is stored as the number 1 with a "0.00%" format, while the
        // keyword cell beside it is stored as text.
        QVERIFY(cells.at(2).at(2).number);
        QCOMPARE(cells.at(2).at(2).value.toDouble(), 1.0);
        QCOMPARE(cells.at(2).at(2).format, QStringLiteral("0.00%"));
        QVERIFY(!cells.at(2).at(0).number);
        // Column 6 of shop's row is the source address.
        QCOMPARE(read.at(5).at(6), kWorkedPages.first().url);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().text, QStringLiteral("File save successfuly."));
        QCOMPARE(m_messages.first().buttonsValue, kInformation);
        QCOMPARE(m_shell.requests().size(), 1);
        QCOMPARE(m_shell.requests().first().kind,
                 store::RecordingShell::Request::Kind::OpenDocument);
        // After the message, the program's folder is opened as a document.
        QCOMPARE(m_shell.requests().first().target, store::programFolder());
    }

    void saveFailure()
    {
        QTemporaryDir folder;
        // The subfolders do not exist, so the workbook cannot be written there.
        m_saveAnswer = folder.filePath(QStringLiteral("missing/sub/stats.xlsx"));
        const auto opened = openWorked();
        opened->window->saveButton()->click();
        // The writer's own reason (warning icon) comes first, then the window's failure message.
        QCOMPARE(m_messages.size(), 2);
        QVERIFY(!m_messages.at(0).text.isEmpty());
        QCOMPARE(m_messages.at(0).buttonsValue, kWarning);
        QCOMPARE(m_messages.at(1).text, QStringLiteral("Error to save."));
        QCOMPARE(m_messages.at(1).buttonsValue, kInformation);
        // A failed save opens no folder.
        QVERIFY(m_shell.requests().isEmpty());
    }

    // "&Ok", Escape and Enter close the window and unload it, wherever the focus stands.
    void closes_data()
    {
        // focus is the objectName of a child widget to focus first; empty leaves the keys going to
        // the window itself.
        QTest::addColumn<int>("key"); // 0: a click on "&Ok"
        QTest::addColumn<QString>("focus");
        QTest::newRow("Ok") << 0 << QString();
        QTest::newRow("Escape") << int(Qt::Key_Escape) << QString();
        QTest::newRow("Enter in the keyword box") << int(Qt::Key_Return) << "cbxKeywords";
        QTest::newRow("Enter in the container list") << int(Qt::Key_Return) << "lstMetatags";
        QTest::newRow("Escape in the container list") << int(Qt::Key_Escape) << "lstMetatags";
    }
    void closes()
    {
        QFETCH(int, key);
        QFETCH(QString, focus);
        const auto opened = openWorked();
        QPointer<StatsWindow> window = opened->window;
        QVERIFY(window->isVisible());
        // The window's caption, font and buttons are checked while it is still open.
        QCOMPARE(window->windowTitle(), QStringLiteral("Metatags & Keywords Stats"));
        QCOMPARE(window->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(window->font().pointSizeF(), 8.25);
        QCOMPARE(window->okButton()->text(), QStringLiteral("&Ok"));
        QVERIFY(window->okButton()->isDefault());
        QCOMPARE(window->saveButton()->text(), QStringLiteral("&Save data"));
        QWidget *target = window;
        if (!focus.isEmpty()) {
            target = window->findChild<QWidget *>(focus);
            QVERIFY(target);
            target->setFocus();
        }
        if (key != 0)
            QTest::keyClick(target, Qt::Key(key));
        else
            window->okButton()->click();
        // The QPointer goes null once the window is deleted, so this wait shows the window was
        // unloaded and not just hidden; Opened's destructor then has nothing left to delete.
        QVERIFY(QTest::qWaitFor([&] { return window.isNull(); }));
    }

    void chartBars_data()
    {
        QTest::addColumn<QList<QStringList>>("grid");
        QTest::addColumn<QList<gui::KeywordBar>>("bars");
        // The first two grid rows, header and empty, give no bars.
        const QStringList header(7, QStringLiteral("h"));
        const QStringList empty(7, QString());
        QTest::newRow("no keyword")
            << QList<QStringList>{header, empty} << QList<gui::KeywordBar>{};
        // "x" does not parse as a number and counts 0; a and d tie at 2 and keep their grid order,
        // a before d.
        QTest::newRow("ties keep grid order, text counts 0")
            << QList<QStringList>{header,
                                  empty,
                                  {QStringLiteral("a"), QStringLiteral("2")},
                                  {QStringLiteral("b"), QStringLiteral("x")},
                                  {QStringLiteral("c"), QStringLiteral("5")},
                                  {QStringLiteral("d"), QStringLiteral("2")}}
            << QList<gui::KeywordBar>{{QStringLiteral("c"), 5},
                                      {QStringLiteral("a"), 2},
                                      {QStringLiteral("d"), 2},
                                      {QStringLiteral("b"), 0}};
    }
    void chartBars()
    {
        QFETCH(QList<QStringList>, grid);
        QFETCH(QList<gui::KeywordBar>, bars);
        QCOMPARE(gui::keywordBars(grid), bars);
    }

    // A click on a column title sorts the grid's rows shown, numbers by their value; the rows
    // the window keeps stay in their order.
    void gridSortsByAColumnTitle()
    {
        const auto opened = openWorked();
        StatsWindow *window = opened->window;
        QVERIFY(window);
        QTableView *grid = window->gridView();
        const QAbstractItemModel *shown = grid->model();
        // More rows than the header and the empty row, so there are keyword rows to sort.
        QVERIFY(shown->rowCount() > 2);
        const auto column = [shown](int which) {
            QStringList cells;
            for (int row = 0; row < shown->rowCount(); ++row)
                cells << shown->index(row, which).data().toString();
            return cells;
        };
        const QStringList keptOrder = column(0);
        const auto numbers = [](const QStringList &cells) {
            QList<double> values;
            for (QString cell : cells)
                values << QLocale().toDouble(cell.remove(u'%').trimmed());
            return values;
        };

        const int totals = 1; // "Total appears in metatag"
        // A point five pixels into the column's title, inside the header viewport.
        const QPoint title(grid->horizontalHeader()->sectionViewportPosition(totals) + 5, 5);
        // The first click sorts ascending, the second descending.
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, title);
        QList<double> values = numbers(column(totals));
        QVERIFY(std::is_sorted(values.cbegin(), values.cend()));
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, title);
        values = numbers(column(totals));
        QVERIFY(std::is_sorted(values.crbegin(), values.crend()));
        QVERIFY(values.first() > values.last());
        // The window's own grid model keeps all its rows; only the order the view shows changes.
        QCOMPARE(window->gridModel()->rowCount(), shown->rowCount());
        // Column 0 in its new order must differ from the kept order unless every total is the
        // same.
        QVERIFY(column(0) != keptOrder || values.first() == values.last());
    }

    // The chart names its bars by the keywords and marks the keyword chosen in the combo.
    void chartNamesAndMarksKeywords()
    {
        const auto opened = openWorked();
        StatsWindow *window = opened->window;
        QVERIFY(window);
        gui::KeywordChart *chart = window->chart();
        // Axis labels follow the bar order, largest total first.
        QCOMPARE(chart->axisLabels(),
                 (QStringList{QStringLiteral("seo"), QStringLiteral("web"), QStringLiteral("shop"),
                              QStringLiteral("tools")}));
        QCOMPARE(chart->chosenKeyword(), QStringLiteral("shop"));
        // shop is the third bar, index 2; choosing seo, keyword 0, moves the mark to bar 0.
        QCOMPARE(chart->chosenBar(), 2);
        window->keywordBox()->setListIndex(0);
        QCOMPARE(chart->chosenKeyword(), QStringLiteral("seo"));
        QCOMPARE(chart->chosenBar(), 0);
    }

    // The window can be made larger: the grid and the chart share the room, the key figures
    // keep their places, and it never gets smaller than designed.
    void windowResizes()
    {
        const auto opened = openWorked();
        StatsWindow *window = opened->window;
        QVERIFY(window);
        // The window opens at its designed size, which is also its minimum.
        const QSize designed = window->size();
        QCOMPARE(window->minimumSize(), designed);
        QVERIFY(window->maximumWidth() > designed.width());
        QVERIFY(window->isSizeGripEnabled());
        QWidget *chartFrame = window->findChild<QWidget *>(QStringLiteral("fmeChart"));
        QVERIFY(chartFrame);
        const QRect grid = window->gridView()->geometry();
        const QRect chart = chartFrame->geometry();
        const QRect keyInfo =
            window->findChild<QWidget *>(QStringLiteral("fmeKeyInfo"))->geometry();

        // Of the extra 300 pixels of width the grid and the chart take 150 each, the chart moving
        // right by the grid's 150; both take all 200 extra pixels of height.
        window->resize(designed + QSize(300, 200));
        QApplication::processEvents();
        QCOMPARE(window->gridView()->width(), grid.width() + 150);
        QCOMPARE(window->gridView()->height(), grid.height() + 200);
        QCOMPARE(chartFrame->width(), chart.width() + 150);
        QCOMPARE(chartFrame->height(), chart.height() + 200);
        QCOMPARE(chartFrame->x(), chart.x() + 150);
        QVERIFY(chartFrame->geometry().right() < window->width());
        QCOMPARE(window->findChild<QWidget *>(QStringLiteral("fmeKeyInfo"))->geometry(), keyInfo);

        // A resize below the minimum is held at the designed size, and the grid returns to its
        // first geometry.
        window->resize(designed - QSize(100, 100));
        QApplication::processEvents();
        QCOMPARE(window->size(), designed);
        QCOMPARE(window->gridView()->geometry(), grid);
    }

    // The size and place the user gave the window come back at the next opening, within the
    // screen; nothing kept leaves the designed size.
    void geometryIsRemembered()
    {
        QSize designed;
        {
            const auto opened = openWorked();
            QVERIFY(opened->window);
            designed = opened->window->minimumSize();
            // Puts the window at (30, 40) and 60 by 40 pixels above its designed size, then closes
            // it; the next opening must bring both back.
            opened->window->setGeometry(QRect(QPoint(30, 40), designed + QSize(60, 40)));
            QTRY_COMPARE(opened->window->size(), designed + QSize(60, 40));
            opened->window->close();
        }
        {
            const auto opened = openWorked();
            QVERIFY(opened->window);
            const QRect room = opened->window->screen()->availableGeometry();
            // Expected size: the set size, no larger than the screen's free room and never smaller
            // than designed; on a screen too small for it, the size shrinks toward the room but
            // stops at designed.
            QCOMPARE(opened->window->size(),
                     (designed + QSize(60, 40)).boundedTo(room.size()).expandedTo(designed));
            // The position is only checked when the whole rectangle fits the screen's free room.
            if (room.contains(QRect(QPoint(30, 40), designed + QSize(60, 40))))
                QCOMPARE(opened->window->pos(), QPoint(30, 40));
            // Kept at the designed size, for the tests that follow.
            opened->window->resize(designed);
            QTRY_COMPARE(opened->window->size(), designed);
            opened->window->close();
        }
    }

    // The window renders into a picture file (kept in the test's own folder).
    void renderShot()
    {
        const auto opened = openWorked();
        // keyword 0 is chosen so the picture shows seo's figures.
        opened->window->keywordBox()->setListIndex(0);
        // The temporary folder and the picture in it are removed when the test ends.
        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("statswindow.png"));
        QVERIFY(opened->window->grab().save(path));
        QVERIFY(!QImage(path).isNull());
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestStatsWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_statswindow.moc"
