/*
 * Drives the main window through Qt Test cases against a local HTTP server, a recording shell that
 * keeps each request to open a target with its show mode, and a registry store kept in a directory
 * named by an environment variable. initTestCase registers the server's pages once. Before every
 * case, init empties the registry directory, builds a fresh store, resets the app session and
 * points the start page at the server. After every case, cleanup drops the home address and the
 * message responder. Cases that need a loaded browser go through startedWindow, which returns null
 * when browserShown does not come within 30 seconds. A custom main prepares the browser engine's
 * environment before the QApplication exists and then runs every case.
 */
#include "browser/engineenvironment.h"
#include "gui/common/appsession.h"
#include "gui/common/flatcombobox.h"
#include "gui/common/userprompts.h"
#include "gui/common/weblinks.h"
#include "gui/shell/aboutbox.h"
#include "gui/shell/browserpane.h"
#include "gui/shell/elidedlabel.h"
#include "gui/shell/headerfit.h"
#include "gui/shell/leftpanel.h"
#include "gui/shell/logviewer.h"
#include "gui/shell/mainactions.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/panelgrip.h"
#include "gui/shell/rightpanel.h"
#include "gui/shell/statuspanels.h"
#include "sibling/lumbralink.h"
#include "store/recordingshell.h"
#include "store/registrystore.h"
#include "support/loopbackserver.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QWebEngineView>
#include <QWindow>

#include <memory>

using qm::gui::AppSession;
using qm::gui::MainWindow;
using qm::store::RecordingShell;
using qm::store::RegistryHive;
using qm::store::RegistryStore;
using qm::testing::LoopbackServer;

// Registers StartAction with Qt's meta-type system so the type can be carried in a QVariant.
Q_DECLARE_METATYPE(qm::store::StartAction)

namespace {

// Key under the local-machine hive where startUp writes the install record (Owner, Version,
// InstallDir).
const QString kInstallKey = QStringLiteral("Software\\Vandrel\\Quillomat");
// Key the sibling program's detection reads; startUpSiblingPanel writes Installed and CurVer here
// before the window starts.
const QString kLumbraKey = QStringLiteral("Software\\Vandrel\\Lumbra");

// Qt replaces a shown window's native window when a child first needs another kind of
// surface, as the browser's page does on a desktop with a window manager.
class ReplaceableMainWindow : public MainWindow
{
public:
    using MainWindow::MainWindow;
    // QWidget::destroy releases the native window and create makes a new one, so winId changes
    // while the QWidget and its state stay.
    void replaceNativeWindow()
    {
        destroy();
        create();
    }
};

} // namespace

// Qt Test runs each private slot as a case in declaration order, calling init before and cleanup
// after each one; a slot ending in _data supplies the rows that its namesake reads with QFETCH.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startUpWritesTheRecordAndShowsTheStartPage();
    void startUpSiblingPanel_data();
    void startUpSiblingPanel();
    void returnMarkerRenamesExit();
    void markerInTheProgramPathIsNoMarker();
    void controlsAtStart();
    void startPageThatCannotLoadEndsTheWait();
    void startActionRunsAfterTheStartPage_data();
    void startActionRunsAfterTheStartPage();
    void addressBoxOpensAndListsWhatWasTyped();
    void homeOpensTheHomeAddress();
    void enterReleasedInTheKeywordBoxRunsAnalyze_data();
    void enterReleasedInTheKeywordBoxRunsAnalyze();
    void panelToggleWidths();
    void statusPanelClicks_data();
    void statusPanelClicks();
    void helpContentsOpensTheHelpPage();
    void logViewerAndClear();
    void closingClosesTheDialogs();
    void staysMaximisedWhenItsNativeWindowIsReplaced();
    void longStatusTextNeverWidensTheWindow();
    void sidePanelHeadersFitTheirCaptions();
    void ctrlASelectsInATextBox_data();
    void ctrlASelectsInATextBox();
    void ctrlLGoesToTheAddressBox();
    void leftPanelWidthComesBackAfterARestart();
    void harvestListsCopyTheirRows();

private:
    // Shared by the cases that need the start page loaded first; callers must QVERIFY the result,
    // since a timeout yields null.
    std::unique_ptr<MainWindow> startedWindow();

    LoopbackServer m_server;
    // Collects the requests the window makes to open targets outside itself; init clears it, so
    // each case sees only its own.
    RecordingShell m_shell;
    // Rebuilt in init after the directory is emptied, so no case sees keys written by an earlier
    // one.
    std::unique_ptr<RegistryStore> m_registry;
};

void TestMainWindow::initTestCase()
{
    // Routes are registered once for the whole run; the titles set here come back in the window
    // title checks, such as "Start Page - Harvena".
    m_server.routeHtml(QStringLiteral("/start"),
                       "<html><head><title>Start Page</title></head><body>start</body></html>");
    m_server.routeHtml(QStringLiteral("/other"),
                       "<html><head><title>Other Page</title></head><body>other</body></html>");
    m_server.routeHtml(QStringLiteral("/"),
                       "<html><head><title>Home Page</title></head><body>home</body></html>");
    // A failing initTestCase skips every case, so init never runs removeRecursively on an empty
    // path, which QDir would take as the current directory.
    QVERIFY(!qEnvironmentVariable("QUILLOMAT_REGISTRY_DIR").isEmpty());
}

void TestMainWindow::init()
{
    // Every case starts from an empty registry and a fresh session.
    QDir(qEnvironmentVariable("QUILLOMAT_REGISTRY_DIR")).removeRecursively();
    // The directory is made again because removeRecursively deleted it too, and the store expects
    // it to exist.
    QDir().mkpath(qEnvironmentVariable("QUILLOMAT_REGISTRY_DIR"));
    m_registry = std::make_unique<RegistryStore>();
    // The persona title and executable name set next show up later as the " - Harvena" title
    // suffix and the "harvena.exe" Owner value.
    AppSession::instance().reset();
    AppSession::instance().setPersonaTitle(QStringLiteral("Harvena"));
    AppSession::instance().setExecutableName(QStringLiteral("harvena"));
    // Every case's start page is the loopback /start unless the case overrides the variable before
    // startUp, as startPageThatCannotLoadEndsTheWait does.
    qputenv("QUILLOMAT_START_PAGE", m_server.url(QStringLiteral("/start")).toUtf8());
    // Empties the recorded requests so checks such as requests().isEmpty() only count this case's
    // actions.
    m_shell.clear();
}

void TestMainWindow::cleanup()
{
    // Only homeOpensTheHomeAddress sets this; unsetting it keeps later cases on the default home.
    // The start page needs no reset here because init sets it each time.
    qunsetenv("QUILLOMAT_HOME_ADDRESS");
    // An empty responder drops any one a case installed, so prompts in later cases are not
    // answered by it.
    qm::gui::setMessageResponder({});
}

std::unique_ptr<MainWindow> TestMainWindow::startedWindow()
{
    // The spy is attached before startUp so that a browserShown emitted early is still counted.
    auto window = std::make_unique<MainWindow>(m_shell, *m_registry);
    QSignalSpy shown(window.get(), &MainWindow::browserShown);
    window->startUp();
    // QSignalSpy::wait returns at once if the signal already came, else spins the event loop up to
    // 30 s.
    if (!shown.wait(30000))
        return nullptr;
    return window;
}

void TestMainWindow::startUpWritesTheRecordAndShowsTheStartPage()
{
    // An existing marker key stays as it is.
    m_registry->createKey(RegistryHive::CurrentUser, QStringLiteral("Software\\Harvena"));
    // Built by hand, not with startedWindow, so the record can be checked between startUp and the
    // page load.
    auto window = std::make_unique<MainWindow>(m_shell, *m_registry);
    QSignalSpy shown(window.get(), &MainWindow::browserShown);
    window->startUp();
    // The record is written before the browser is sent anywhere.
    QCOMPARE(m_registry->readValue(RegistryHive::LocalMachine, kInstallKey, QStringLiteral("Owner"))
                 .toString(),
             QStringLiteral("harvena.exe"));
    // Right after startUp the browser is not ready yet and the mask label covers it until the page
    // is shown.
    QVERIFY(!window->browserReady());
    QCOMPARE(window->browserPane()->maskLabel()->isVisible(), true);
    QVERIFY(shown.wait(30000));

    QVERIFY(window->browserReady());
    // The marker key created above is still there, so startUp leaves an existing key in place.
    QVERIFY(m_registry->keyExists(RegistryHive::CurrentUser, QStringLiteral("Software\\Harvena")));
    QVERIFY(
        !m_registry->readValue(RegistryHive::LocalMachine, kInstallKey, QStringLiteral("Version"))
             .toString()
             .isEmpty());
    // InstallDir is stored with a trailing slash.
    QVERIFY(
        m_registry->readValue(RegistryHive::LocalMachine, kInstallKey, QStringLiteral("InstallDir"))
            .toString()
            .endsWith(QLatin1Char('/')));
    // The start page is fetched exactly once during start-up.
    QCOMPARE(m_server.hits(QStringLiteral("/start")), 1);
    // The title follows the page asynchronously, so it is polled; it reads "<page title> -
    // <persona title>".
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("Start Page - Harvena"));
    QCOMPARE(window->addressBox()->currentText(), m_server.url(QStringLiteral("/start")));
}

void TestMainWindow::startUpSiblingPanel_data()
{
    QTest::addColumn<QVariant>("installed");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<bool>("menuShown");
    // Installed "0" gives the same panel text and hidden menu as a missing key; only "1" with
    // CurVer 2.5.1 yields the detected text and shows the menu item and separator.
    QTest::newRow("not registered")
        << QVariant() << QString() << "Lumbra was not detected on your system. What is Lumbra?"
        << false;
    QTest::newRow("installed 1") << QVariant(QStringLiteral("1")) << "2.5.1"
                                 << "Lumbra Version 2.5.1 was detected on your system ! " << true;
    QTest::newRow("installed 0") << QVariant(QStringLiteral("0")) << "2.5.1"
                                 << "Lumbra was not detected on your system. What is Lumbra?"
                                 << false;
}

void TestMainWindow::startUpSiblingPanel()
{
    QFETCH(QVariant, installed);
    QFETCH(QString, version);
    QFETCH(QString, panel);
    QFETCH(bool, menuShown);
    // An invalid QVariant is the "not registered" row: neither value is written and the key stays
    // absent.
    if (installed.isValid()) {
        m_registry->writeValue(RegistryHive::LocalMachine, kLumbraKey, QStringLiteral("Installed"),
                               installed);
        m_registry->writeValue(RegistryHive::LocalMachine, kLumbraKey, QStringLiteral("CurVer"),
                               version);
    }
    // No wait on browserShown: the panels and menu items are already set when startUp returns.
    MainWindow window(m_shell, *m_registry);
    window.startUp();
    QCOMPARE(window.statusPanels()->panelText(QStringLiteral("Lumbra")), panel);
    QCOMPARE(window.actions()->lumbraExecAction->isVisible(), menuShown);
    QCOMPARE(window.actions()->lumbraSeparator->isVisible(), menuShown);
    QCOMPARE(window.statusPanels()->panelText(QStringLiteral("WEB")),
             qm::gui::WebLinks::makerSiteText());
}

void TestMainWindow::returnMarkerRenamesExit()
{
    // Argument 0 is the program; the marker is the following argument, and it renames Exit to
    // "Return to Lumbra".
    AppSession::instance().setArguments(
        {QStringLiteral("harvena"), QStringLiteral("/SOURCE:LUMBRA")});
    MainWindow window(m_shell, *m_registry);
    window.startUp();
    QCOMPARE(window.actions()->exitAction->text(), QStringLiteral("Return to Lumbra"));
}

void TestMainWindow::markerInTheProgramPathIsNoMarker()
{
    // The marker text sits inside argument 0, the program path, so it is ignored and the default
    // "&Exit" caption stays.
    AppSession::instance().setArguments({QStringLiteral("/opt/source:lumbra/harvena")});
    MainWindow window(m_shell, *m_registry);
    window.startUp();
    QCOMPARE(window.actions()->exitAction->text(), QStringLiteral("&Exit"));
}

void TestMainWindow::controlsAtStart()
{
    MainWindow window(m_shell, *m_registry);
    window.startUp();
    QCOMPARE(window.objectName(), QStringLiteral("frmPrinci"));
    // startUp shows the window maximised.
    QVERIFY(window.isMaximized());
    QVERIFY(!window.stopButton()->isEnabled());
    QVERIFY(!window.rightPanel()->viewLogButton()->isEnabled());
    QVERIFY(!window.rightPanel()->clearLogButton()->isEnabled());
    QVERIFY(!window.leftPanel()->analyzeButton()->isEnabled());
    // Of the nine meta-view check boxes only index 0 and index 7 (Description) start checked.
    for (int index = 0; index < 9; ++index)
        QCOMPARE(window.leftPanel()->metaViewCheck(index)->isChecked(), index == 0 || index == 7);
    QCOMPARE(window.leftPanel()->metaViewCheck(7)->text(), QStringLiteral("Description"));
    const QAbstractItemModel *titles = window.metaTagView()->model();
    QCOMPARE(titles->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Metatag Content"));
    QCOMPARE(window.addressBox()->currentText(), QStringLiteral("http://www.google.com"));
    // The address box's parent is the band holding it, and that band carries exactly one caption
    // label, "Address".
    const auto *band = window.addressBox()->parentWidget();
    const QList<QLabel *> bandCaptions = band->findChildren<QLabel *>();
    QCOMPARE(bandCaptions.size(), 1);
    QCOMPARE(bandCaptions.at(0)->text(), QStringLiteral("Address"));
    QCOMPARE(window.browserPane()->maskLabel()->text(),
             QStringLiteral("     Iniatilizing Browser...."));
    // Commands whose windows are not connected stay disabled rather than doing nothing.
    QCOMPARE(window.actions()->toolButtonAction(QStringLiteral("home"))->toolTip(),
             QStringLiteral("Go home"));
    // These five actions stay disabled at start, which is why other cases enable the one they need
    // before triggering it.
    for (QAction *action : {window.rankodexAction(), window.pathomirAction(), window.runAction(),
                            window.spiderAction(), window.exportAction()})
        QVERIFY(!action->isEnabled());
}

void TestMainWindow::startPageThatCannotLoadEndsTheWait()
{
    // A port nobody listens on: the load fails and the wait ends all the same.
    qputenv("QUILLOMAT_START_PAGE", "http://127.0.0.1:1/");
    auto window = startedWindow();
    QVERIFY(window);
    QVERIFY(window->browserReady());
}

void TestMainWindow::startActionRunsAfterTheStartPage_data()
{
    QTest::addColumn<QString>("startAction");
    QTest::addColumn<QString>("triggered");
    // An empty start action triggers nothing. "a" and "M" show that the letter is matched in
    // either case, picking the Rankodex or Pathomir command by object name.
    QTest::newRow("none") << ""
                          << "";
    QTest::newRow("A opens the search-results analysis") << "a"
                                                         << "MnuRankodex";
    QTest::newRow("M opens the site analysis") << "M"
                                               << "MnuPathomir";
}

void TestMainWindow::startActionRunsAfterTheStartPage()
{
    QFETCH(QString, startAction);
    QFETCH(QString, triggered);
    AppSession::instance().setStartAction(startAction);
    auto window = std::make_unique<MainWindow>(m_shell, *m_registry);
    QStringList fired;
    bool readyWhenFired = true;
    // Both actions are disabled at start and QAction does not emit triggered while disabled, so
    // they are enabled first to make any trigger visible.
    for (QAction *action : {window->rankodexAction(), window->pathomirAction()}) {
        action->setEnabled(true);
        // Each trigger records the action's object name and whether the browser was ready at that
        // moment; readyWhenFired stays true only if every trigger came after the start page.
        connect(action, &QAction::triggered, this, [&, action] {
            fired.append(action->objectName());
            readyWhenFired = readyWhenFired && window->browserReady();
        });
    }
    QSignalSpy requested(window.get(), &MainWindow::startActionRequested);
    QSignalSpy shown(window.get(), &MainWindow::browserShown);
    window->startUp();
    // Nothing fires inside startUp itself; the start action waits for the page.
    QVERIFY(fired.isEmpty());
    QVERIFY(shown.wait(30000));
    QCOMPARE(fired, triggered.isEmpty() ? QStringList() : QStringList{triggered});
    QVERIFY(readyWhenFired);
    // startActionRequested comes once when there is a start action and not at all when it is
    // empty.
    QCOMPARE(requested.count(), triggered.isEmpty() ? 0 : 1);
}

void TestMainWindow::addressBoxOpensAndListsWhatWasTyped()
{
    auto window = startedWindow();
    QVERIFY(window);
    const QString address = m_server.url(QStringLiteral("/other"));
    // The same address is typed twice: each Return loads it and adds a history entry, so after
    // round 2 the list holds it twice, at 0 and 1.
    for (int round = 1; round <= 2; ++round) {
        QSignalSpy loaded(window->browserView(), &QWebEngineView::loadFinished);
        window->addressBox()->lineEdit()->clear();
        QTest::keyClicks(window->addressBox(), address);
        QTest::keyClick(window->addressBox(), Qt::Key_Return);
        QVERIFY(loaded.wait(30000));
        QCOMPARE(window->addressBox()->count(), round);
        QCOMPARE(window->addressBox()->itemText(round - 1), address);
    }
    QCOMPARE(window->browserView()->url().toString(), address);
    // At least two hits, one per round.
    QVERIFY(m_server.hits(QStringLiteral("/other")) >= 2);
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("Other Page - Harvena"));
}

void TestMainWindow::homeOpensTheHomeAddress()
{
    // The home address is a host alone; configured, it keeps the program off the network.
    const QString home = QStringLiteral("127.0.0.1:%1").arg(m_server.port());
    qputenv("QUILLOMAT_HOME_ADDRESS", home.toUtf8());
    auto window = startedWindow();
    QVERIFY(window);
    QSignalSpy loaded(window->browserView(), &QWebEngineView::loadFinished);
    window->actions()->toolButtonAction(QStringLiteral("HOME"))->trigger();
    QVERIFY(loaded.wait(30000));
    QCOMPARE(m_server.hits(QStringLiteral("/")), 1);
    QCOMPARE(window->browserView()->url().toString(), m_server.url(QStringLiteral("/")));
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("Home Page - Harvena"));
}

void TestMainWindow::enterReleasedInTheKeywordBoxRunsAnalyze_data()
{
    QTest::addColumn<bool>("matchingConnected");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<bool>("analyzeEnabled");
    QTest::addColumn<int>("runs");
    // An empty box still runs the command: the shares are worked out anew.
    QTest::newRow("empty box") << true << "" << false << 1;
    QTest::newRow("keyword typed") << true << "seo" << true << 1;
    QTest::newRow("matching not connected") << false << "seo" << false << 0;
}

void TestMainWindow::enterReleasedInTheKeywordBoxRunsAnalyze()
{
    QFETCH(bool, matchingConnected);
    QFETCH(QString, keyword);
    QFETCH(bool, analyzeEnabled);
    QFETCH(int, runs);
    MainWindow window(m_shell, *m_registry);
    // Shown but not started, so no start page loads and the browser plays no part.
    window.show();
    qm::gui::LeftPanel *left = window.leftPanel();
    left->setAnalyzeAvailable(matchingConnected);
    left->keywordEdit()->setText(keyword);
    QCOMPARE(left->analyzeButton()->isEnabled(), analyzeEnabled);
    QSignalSpy analyze(left, &qm::gui::LeftPanel::analyzeRequested);
    QTest::keyClick(left->keywordEdit(), Qt::Key_Return);
    QCOMPARE(analyze.count(), runs);
}

void TestMainWindow::panelToggleWidths()
{
    MainWindow window(m_shell, *m_registry);
    window.startUp();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The designed left width is 3930 / 15 = 262 pixels.
    QCOMPARE(window.leftPanel()->width(), 3930 / 15);
    const int browserAtStart = window.browserPane()->width();
    QTest::mouseClick(window.panelToggle(), Qt::LeftButton);
    QVERIFY(window.leftPanelCollapsed());
    // Collapsed, the panel is 40 / 15 = 2 pixels in integer division, and the browser takes the
    // freed space, over 200 pixels more. Layout settles later, hence the polling.
    QTRY_COMPARE(window.leftPanel()->width(), 40 / 15);
    QTRY_VERIFY(window.browserPane()->width() > browserAtStart + 200);
    QTest::mouseClick(window.panelToggle(), Qt::LeftButton);
    QVERIFY(!window.leftPanelCollapsed());
    // Reopened, it is 3885 / 15 = 259 pixels, not the 262 it started at, so the browser ends (3930
    // − 3885) / 15 = 3 pixels wider than at start.
    QTRY_COMPARE(window.leftPanel()->width(), 3885 / 15);
    QTRY_COMPARE(window.browserPane()->width(), browserAtStart + (3930 - 3885) / 15);
}

// The grip between the left panel and the browser widens the panel; the width is there
// again at the next start, and never below the designed width.
void TestMainWindow::leftPanelWidthComesBackAfterARestart()
{
    // Worked numbers: 262 designed plus a 60-pixel drag gives 322, which the restarted window must
    // show again.
    const int designed = 3930 / 15;
    const int dragged = 60;
    {
        MainWindow window(m_shell, *m_registry);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.leftPanel()->width(), designed);
        const int browserBefore = window.browserPane()->width();
        QWidget *grip = window.leftPanelGrip();
        // Press, move and release go straight to the grip with matching local and global points;
        // the move holds LeftButton in its buttons so it counts as a drag.
        const QPoint at = grip->rect().center();
        const QPoint globalAt = grip->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, globalAt, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(grip, &press);
        QMouseEvent move(QEvent::MouseMove, at + QPoint(dragged, 0), globalAt + QPoint(dragged, 0),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, at + QPoint(dragged, 0),
                            globalAt + QPoint(dragged, 0), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(grip, &release);
        QTRY_COMPARE(window.leftPanel()->width(), designed + dragged);
        // The browser loses exactly the 60 pixels the panel gains.
        QTRY_COMPARE(window.browserPane()->width(), browserBefore - dragged);
        // A width below the designed one is raised to 262.
        window.setLeftPanelWidth(10);
        QCOMPARE(window.leftPanel()->width(), designed);
        // Put back to 322 before closing so that this is the width stored for the next start.
        window.setLeftPanelWidth(designed + dragged);
        window.close();
    }
    MainWindow restarted(m_shell, *m_registry);
    restarted.show();
    QVERIFY(QTest::qWaitForWindowExposed(&restarted));
    QCOMPARE(restarted.leftPanel()->width(), designed + dragged);
}

// Ctrl+C on a harvest list copies its selected rows as tab-separated text.
void TestMainWindow::harvestListsCopyTheirRows()
{
    MainWindow window(m_shell, *m_registry);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (QTreeView *view : {window.metaTagView(), window.keywordView()}) {
        // The model lives on the stack for one pass of the loop; the view is given it, every row
        // is selected and focus set so Ctrl+C reaches the view.
        QStandardItemModel rows;
        rows.appendRow({new QStandardItem(u"seo"_qs), new QStandardItem(u"12"_qs)});
        rows.appendRow({new QStandardItem(u"crawl"_qs), new QStandardItem(u"3"_qs)});
        view->setModel(&rows);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->selectAll();
        view->setFocus();
        // Clearing first makes sure the text compared next came from this copy.
        QApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        // Cells of a row are joined by tabs and each row, the last included, ends in a newline.
        QCOMPARE(QApplication::clipboard()->text(), u"seo\t12\ncrawl\t3\n"_qs);
        // Detaches the model before it is destroyed at the end of the pass.
        view->setModel(nullptr);
    }
}

void TestMainWindow::statusPanelClicks_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("showMode");
    // Panel names are given here as "web" and "LUMBRA" and elsewhere as "WEB" and "Lumbra". Each
    // click that opens something records exactly one request with show mode 4; the date panel
    // records none.
    QTest::newRow("web panel") << "web" << qm::gui::WebLinks::makerSite() << 4;
    QTest::newRow("Lumbra panel without Lumbra")
        << "LUMBRA" << qm::sibling::lumbraWebAddress().toString() << 4;
    QTest::newRow("date panel does nothing") << "DATE"
                                             << "" << 0;
}

void TestMainWindow::statusPanelClicks()
{
    QFETCH(QString, panel);
    QFETCH(QString, target);
    QFETCH(int, showMode);
    // Never started: clicking a panel works without start-up, and with no sibling installed its
    // panel leads to the sibling's web address.
    MainWindow window(m_shell, *m_registry);
    window.statusPanels()->clickPanel(panel);
    if (target.isEmpty()) {
        QVERIFY(m_shell.requests().isEmpty());
        return;
    }
    QCOMPARE(m_shell.requests().size(), 1);
    QCOMPARE(m_shell.requests().at(0).target, target);
    QCOMPARE(m_shell.requests().at(0).showMode, showMode);
}

// Help > Contents opens the manual the build made, offline, in the main window's browser.
void TestMainWindow::helpContentsOpensTheHelpPage()
{
    // The manual must exist before the case goes on; the failure message prints the path looked
    // for.
    QVERIFY2(QFileInfo::exists(MainWindow::manualPath()), qPrintable(MainWindow::manualPath()));
    auto window = startedWindow();
    QVERIFY(window);
    window->actions()->contentsAction->trigger();
    // The manual loads in the window's own browser; its title can take up to 30 s to show.
    QTRY_COMPARE_WITH_TIMEOUT(window->browserView()->title(), u"Quillomat manual"_qs, 30000);
    QCOMPARE(window->browserView()->url(), QUrl::fromLocalFile(MainWindow::manualPath()));
    QVERIFY(m_shell.requests().isEmpty()); // nothing goes to the system's browser
}

void TestMainWindow::logViewerAndClear()
{
    MainWindow window(m_shell, *m_registry);
    window.show();
    // The text has leading spaces, a trailing space inside a line, two line breaks and trailing
    // spaces; the viewer shows "Start\nProcess Complete \n\n": leading whitespace and the spaces
    // after the last break go, inner spacing and blank lines stay.
    window.logBox()->setPlainText(QStringLiteral("  Start\nProcess Complete \n\n   "));
    // Both buttons start disabled, so they are enabled here to let the clicks through.
    window.rightPanel()->viewLogButton()->setEnabled(true);
    window.rightPanel()->clearLogButton()->setEnabled(true);
    QTest::mouseClick(window.rightPanel()->viewLogButton(), Qt::LeftButton);
    QVERIFY(window.logViewer());
    QCOMPARE(window.logViewer()->windowTitle(), QStringLiteral("Log for the Spider Process"));
    QCOMPARE(window.logViewer()->shownText(), QStringLiteral("Start\nProcess Complete \n\n"));
    // The viewer shows the log as it was when it opened.
    window.logBox()->appendPlainText(QStringLiteral("later"));
    QVERIFY(!window.logViewer()->shownText().contains(QStringLiteral("later")));
    QTest::keyClick(window.logViewer(), Qt::Key_Escape);
    // Escape closes the viewer and the window's pointer to it becomes null afterwards, hence the
    // polling.
    QTRY_VERIFY(!window.logViewer());

    // Clear log empties the log, resets the progress bar from 60 to 0 and disables both buttons
    // again.
    window.progressBar()->setValue(60);
    QTest::mouseClick(window.rightPanel()->clearLogButton(), Qt::LeftButton);
    QCOMPARE(window.logBox()->toPlainText(), QString());
    QCOMPARE(window.progressBar()->value(), 0);
    QVERIFY(!window.rightPanel()->viewLogButton()->isEnabled());
    QVERIFY(!window.rightPanel()->clearLogButton()->isEnabled());
}

void TestMainWindow::closingClosesTheDialogs()
{
    auto window = std::make_unique<MainWindow>(m_shell, *m_registry);
    window->show();
    // Both dialogs are opened so closing can be seen to take each of them down.
    window->showOptions();
    window->showAbout();
    QVERIFY(window->optionsDialog() && window->aboutBox());
    QSignalSpy closing(window.get(), &MainWindow::closing);
    bool stopPressed = false;
    // The stop button is enabled and watched: closing the window presses it, emits closing once,
    // and later both dialog pointers go null.
    window->stopButton()->setEnabled(true);
    connect(window->stopButton(), &QPushButton::clicked, this, [&] { stopPressed = true; });
    window->close();
    QVERIFY(stopPressed);
    QCOMPARE(closing.count(), 1);
    QTRY_VERIFY(!window->optionsDialog());
    QTRY_VERIFY(!window->aboutBox());
}

int main(int argc, char *argv[])
{
    // A hand-written main, rather than QTEST_MAIN, so the engine environment is prepared before
    // the QApplication is built.
    qm::browser::prepareEngineEnvironment();
    QApplication app(argc, argv);
    TestMainWindow test;
    // Runs every private slot of the test object as a case and returns the failure count as the
    // exit status.
    return QTest::qExec(&test, argc, argv);
}

// A hovered link of hundreds of characters shows cut in its panel, whole in the tool tip, and
// neither the maximised nor a normal window grows past the screen for it.
void TestMainWindow::longStatusTextNeverWidensTheWindow()
{
    auto window = startedWindow();
    QVERIFY(window);
    QVERIFY(window->isMaximized());
    const QRect screen = window->screen()->availableGeometry();
    QVERIFY(window->width() <= screen.width());
    // 17 characters of host plus 230 'x' make a 247-character link.
    const QString link = QStringLiteral("http://127.0.0.1/") + QString(230, u'x');

    // The same long text goes to the status panel, the address box list and the mask caption, the
    // three places that could widen the window.
    emit window->browserPane()->statusTextChanged(link);
    window->addressBox()->addItem(link);
    window->browserPane()->setMaskCaption(link);
    QApplication::processEvents();
    QVERIFY(window->width() <= screen.width());
    QVERIFY(window->minimumSizeHint().width() <= screen.width());
    // The status panel keeps the full link as its text and tool tip but draws it cut, ending in
    // the ellipsis character, and stays inside the status bar.
    qm::gui::ElidedLabel *panel = window->statusPanels()->panel(QStringLiteral("ESTADO"));
    QCOMPARE(window->statusPanels()->panelText(QStringLiteral("ESTADO")), link);
    QCOMPARE(panel->toolTip(), link);
    QVERIFY(panel->isElided());
    QVERIFY(panel->text().endsWith(QChar(0x2026)));
    QVERIFY(panel->geometry().right() <= window->statusPanels()->width());

    // In a normal window 100 pixels narrower than the screen, a doubled 494-character link still
    // leaves the width unchanged.
    window->showNormal();
    window->resize(screen.width() - 100, 600);
    QApplication::processEvents();
    const int normalWidth = window->width();
    QVERIFY(normalWidth <= screen.width());
    emit window->browserPane()->statusTextChanged(link + link);
    QApplication::processEvents();
    QCOMPARE(window->width(), normalWidth);

    // A short text shows whole.
    emit window->browserPane()->statusTextChanged(QStringLiteral("Done"));
    QApplication::processEvents();
    QCOMPARE(panel->text(), QStringLiteral("Done"));
    QVERIFY(!panel->isElided());
}

void TestMainWindow::staysMaximisedWhenItsNativeWindowIsReplaced()
{
    ReplaceableMainWindow window(m_shell, *m_registry);
    window.startUp();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The native handle is taken before the replacement so a new winId proves a new native window
    // was made.
    const WId before = window.winId();
    window.replaceNativeWindow();
    QVERIFY(window.winId() != before);
    // The new native window starts out maximised, and after events its frame fills the screen's
    // available area.
    QCOMPARE(window.windowHandle()->windowStates(), Qt::WindowMaximized);
    QApplication::processEvents();
    QVERIFY(window.isMaximized());
    QCOMPARE(window.frameGeometry(), window.screen()->availableGeometry());
}

void TestMainWindow::sidePanelHeadersFitTheirCaptions()
{
    MainWindow window(m_shell, *m_registry);
    // Not shown or started: column widths are set when the views are built. Every section but the
    // last must be at least as wide as its caption; the message names the view and section.
    for (QTreeView *view : {window.metaTagView(), window.keywordView()}) {
        const QHeaderView &header = *view->header();
        // The last column stretches over what is left.
        for (int section = 0; section + 1 < header.count(); ++section)
            QVERIFY2(header.sectionSize(section) >= qm::gui::captionWidth(header, section),
                     qPrintable(view->objectName() + QString::number(section)));
    }
}

// While a text box has the focus, Ctrl+A selects its text, as in other programs; elsewhere
// it opens the search-results analysis.
void TestMainWindow::ctrlASelectsInATextBox_data()
{
    QTest::addColumn<QString>("boxName");
    // Object names of the three text boxes, used as they stand; the address box name may find the
    // combo box, whose line edit is then taken.
    QTest::newRow("address box") << QStringLiteral("Direccion");
    QTest::newRow("keyword box") << QStringLiteral("TxtKeyword");
    QTest::newRow("filter box") << QStringLiteral("txtFilter");
}

void TestMainWindow::ctrlASelectsInATextBox()
{
    QFETCH(QString, boxName);
    auto window = startedWindow();
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *named = window->findChild<QWidget *>(boxName);
    QVERIFY(named);
    auto *box = qobject_cast<QLineEdit *>(named);
    // When the named widget is not itself a line edit, the first QLineEdit below it is used.
    if (!box)
        box = named->findChild<QLineEdit *>();
    QVERIFY(box);
    box->setText(QStringLiteral("abc"));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());

    QAction *rankodex = window->rankodexAction();
    // Enabled so that a Ctrl+A reaching the menu would show up as a trigger.
    rankodex->setEnabled(true);
    QSignalSpy triggered(rankodex, &QAction::triggered);
    // In a focused text box Ctrl+A selects all of "abc" and the action is not triggered.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(box->selectedText(), QStringLiteral("abc"));
    QCOMPARE(triggered.size(), 0);

    // Away from the text boxes the key is the menu's again.
    window->metaTagView()->setFocus();
    QTRY_VERIFY(window->metaTagView()->hasFocus());
    QTest::keyClick(window->metaTagView(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(triggered.size(), 1);
}

// Ctrl+L puts the caret in the address box with its text selected, ready to be typed over.
void TestMainWindow::ctrlLGoesToTheAddressBox()
{
    auto window = startedWindow();
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QLineEdit *address = window->addressBox()->lineEdit();
    QVERIFY(address);
    // Focus is moved to the tree view first, so the caret must travel to the address box on
    // Ctrl+L, where the whole text ends up selected.
    address->setText(QStringLiteral("http://example.test/"));
    window->metaTagView()->setFocus();
    QTRY_VERIFY(window->metaTagView()->hasFocus());
    QTest::keyClick(window->metaTagView(), Qt::Key_L, Qt::ControlModifier);
    QTRY_VERIFY(address->hasFocus());
    QCOMPARE(address->selectedText(), QStringLiteral("http://example.test/"));
}

#include "test_mainwindow.moc"
