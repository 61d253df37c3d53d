// The main window's start page: one the browser opens ends the wait with the page; one it
// refuses ends the wait at once, runs the start action and says why no page is shown.
#include "browser/engineenvironment.h"
#include "gui/common/appsession.h"
#include "gui/shell/browserpane.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/startpage.h"
#include "gui/shell/statuspanels.h"
#include "store/recordingshell.h"
#include "store/registrystore.h"
#include "support/loopbackserver.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using qm::gui::AppSession;
using qm::gui::MainWindow;
using qm::gui::StartPage;

class TestStartPage : public QObject
{
    Q_OBJECT

    qm::testing::LoopbackServer server;
    // Records desktop requests; the window is given it in place of a real desktop.
    qm::store::RecordingShell shell;

private slots:
    void initTestCase()
    {
        // The served page's title is what the window title takes, giving "Start Page - Quillomat".
        server.routeHtml(QStringLiteral("/start"),
                         "<html><head><title>Start Page</title></head><body>start</body></html>");
        // Creates the folder named by QUILLOMAT_REGISTRY_DIR before any RegistryStore is built.
        QDir().mkpath(qEnvironmentVariable("QUILLOMAT_REGISTRY_DIR"));
    }

    void startPage_data()
    {
        QTest::addColumn<QString>("startPage"); // "SERVED" stands for the loopback start page
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("blanks") << QStringLiteral("   ") << true;
        QTest::newRow("scheme alone") << QStringLiteral("http://") << true;
        QTest::newRow("secure scheme alone") << QStringLiteral("https://") << true;
        QTest::newRow("served page") << QStringLiteral("SERVED") << false;
    }

    void startPage()
    {
        QFETCH(QString, startPage);
        QFETCH(bool, refused);
        // The data row only carries the marker; the real address comes from the loopback server.
        if (startPage == u"SERVED")
            startPage = server.url(QStringLiteral("/start"));
        // Keeps the data honest: the refused rows are exactly those opensAsAddress rejects.
        QCOMPARE(qm::gui::BrowserPane::opensAsAddress(startPage), !refused);
        // Clears the previous row's arguments and start action from the shared session.
        AppSession::instance().reset();
        AppSession::instance().setArguments(
            {QStringLiteral("quillomat"), QStringLiteral("--start-page"), startPage});
        AppSession::instance().setStartAction(QStringLiteral("A"));
        qm::store::RegistryStore registry;
        auto window = std::make_unique<MainWindow>(shell, registry);
        // Start action "A" is expected to trigger rankodexAction exactly once; it is enabled first
        // so a trigger can happen.
        QSignalSpy rankodex(window->rankodexAction(), &QAction::triggered);
        window->rankodexAction()->setEnabled(true);
        QSignalSpy shown(window.get(), &MainWindow::browserShown);
        window->startUp();
        // Waits up to 30 seconds for the page, or for the refusal, to end the wait.
        QVERIFY(shown.wait(30000));
        // The mask is gone and the start action ran, whether or not a page came.
        QVERIFY(window->browserReady());
        QVERIFY(!window->browserPane()->maskLabel()->isVisible());
        QCOMPARE(rankodex.count(), 1);
        const QString status = window->statusPanels()->panelText(QStringLiteral("ESTADO"));
        if (refused) {
            QCOMPARE(status, StartPage::refusedText(startPage));
            // The refusal text quotes the start page, blanks and bare scheme included.
            QVERIFY(status.contains(u'"' + startPage + u'"'));
        } else {
            QVERIFY(status != StartPage::refusedText(startPage));
            QCOMPARE(window->windowTitle(), QStringLiteral("Start Page - Quillomat"));
        }
        window->close();
    }
};

int main(int argc, char *argv[])
{
    // Runs before QApplication is constructed.
    qm::browser::prepareEngineEnvironment();
    QApplication app(argc, argv);
    TestStartPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_startpage.moc"
