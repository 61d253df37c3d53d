/*
 * Tests the site analysis window's crawl settings end to end: dialog validation, keeping accepted
 * settings in this process and in the registry file, and how a crawl started from the window uses
 * them against a local RecordingServer. Responders set up in initTestCase answer message prompts
 * OK, and they record password prompts and answer them from m_password. Before each test, init
 * deletes the current-user hive file, forgets in-process secrets and resets the session, so each
 * test starts as on a fresh start. main prepares the engine environment before QApplication is
 * built.
 */
#include "browser/engineenvironment.h"
#include "gui/common/appsession.h"
#include "gui/common/userprompts.h"
#include "gui/site/crawlsettingsdialog.h"
#include "gui/site/crawlsettingsstore.h"
#include "gui/site/siteanalysiswindow.h"
#include "store/recordingshell.h"
#include "store/registrystore.h"
#include "support/recordingserver.h"
#include "web/metatagstore.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <optional>

using namespace qm;
using qm::gui::CrawlSettings;
using qm::gui::CrawlSettingsDialog;
using qm::gui::PromptRecord;
using qm::gui::SiteAnalysisWindow;
using qm::testing::RecordedRequest;
using qm::testing::RecordingServer;
using qm::testing::ScriptedReply;

namespace {

// Pages in a chain, "/" -> "/p1.html" ... -> "/p5.html", each one link step further.
ScriptedReply chainPage(const RecordedRequest &request)
{
    // robots.txt gets a 404, and pagePaths leaves it out.
    if (request.path == u"/robots.txt")
        return ScriptedReply::html("", 404);
    // For /p3.html, mid(2) drops "/p" and the text before the first dot gives 3; / is level 0.
    const int level = request.path == u"/" ? 0 : request.path.mid(2).section(u'.', 0, 0).toInt();
    QByteArray html = "<html><head><title>Level " + QByteArray::number(level) +
                      "</title></head>"
                      "<body>";
    // Level 5 has no link, so the chain ends at /p5.html.
    if (level < 5)
        html += "<a href=\"p" + QByteArray::number(level + 1) + ".html\">next</a>";
    return ScriptedReply::html(html + "</body></html>");
}

// A home page whose only link its script writes.
ScriptedReply scriptedLinkPage(const RecordedRequest &request)
{
    if (request.path == u"/robots.txt")
        return ScriptedReply::html("", 404);
    // The home page's markup holds no link; only running its script adds the /written.html link.
    if (request.path == u"/")
        return ScriptedReply::html(
            "<html><head><title>Home</title></head><body><div id=\"nav\"></div><script>"
            "document.getElementById('nav').innerHTML = '<a href=\"/written.html\">w</a>';"
            "</script></body></html>");
    // Every other path gets a page without links.
    return ScriptedReply::html("<html><head><title>Written</title></head><body></body></html>");
}

// Distinct requested paths without robots.txt, sorted so that fetch order and repeats do not
// matter.
QStringList pagePaths(const RecordingServer &server)
{
    QStringList paths;
    for (const RecordedRequest &request : server.requests()) {
        if (request.path != u"/robots.txt" && !paths.contains(request.path))
            paths.append(request.path);
    }
    paths.sort();
    return paths;
}

// Settings as a user types them, secrets included.
CrawlSettings typedSettings()
{
    CrawlSettings settings;
    settings.depth = 6;
    // 1.5 looks like a number; the restart check expects it back as the same text.
    settings.include = {QStringLiteral("/docs/"), QStringLiteral("1.5")};
    settings.exclude = {QStringLiteral("\\.pdf$")};
    settings.subdomains = true;
    // The Authorization header and the cookie are the secrets, expected only in memory and never
    // in the registry file.
    settings.headers = {QStringLiteral("X-Site-Key: k1"),
                        QStringLiteral("Authorization: Bearer s3cret-token"),
                        QStringLiteral("Accept-Language: de")};
    settings.cookies = {QStringLiteral("session=c00kie-secret")};
    // Numeric-looking text as well: it must come back as 0042, leading zeros kept.
    settings.authUser = QStringLiteral("0042");
    settings.runScripts = true;
    return settings;
}

// Lists are joined one entry per line, the form the dialog's edits take.
void typeInto(CrawlSettingsDialog &dialog, const CrawlSettings &settings)
{
    dialog.depthBox()->setValue(settings.depth);
    dialog.includeEdit()->setPlainText(settings.include.join(u'\n'));
    dialog.excludeEdit()->setPlainText(settings.exclude.join(u'\n'));
    dialog.subdomainsBox()->setChecked(settings.subdomains);
    dialog.headersEdit()->setPlainText(settings.headers.join(u'\n'));
    // Blank lines and blanks around an entry are not part of it.
    dialog.cookiesEdit()->setPlainText(QStringLiteral("\n  ") + settings.cookies.join(u'\n') +
                                       QStringLiteral("  \n"));
    dialog.authUserEdit()->setText(settings.authUser);
    dialog.runScriptsBox()->setChecked(settings.runScripts);
}

} // namespace

class TestCrawlSettings : public QObject
{
    Q_OBJECT

    store::RecordingShell m_shell;
    web::MetaTagStore m_tags;
    QList<PromptRecord> m_passwordPrompts;
    std::optional<QString> m_password;

    // Delete-on-close is off, so only the returned unique_ptr destroys the window.
    std::unique_ptr<SiteAnalysisWindow> openWindow()
    {
        auto window = std::make_unique<SiteAnalysisWindow>(m_shell, m_tags, nullptr);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        return window;
    }

    // The raw current-user hive file, or an empty array if it cannot be opened, for searching
    // stored text.
    static QByteArray registryFile()
    {
        QFile file(store::RegistryStore().hiveFilePath(store::RegistryHive::CurrentUser));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Accepts the window's dialog with these settings typed in.
    static void acceptSettings(SiteAnalysisWindow &window, const CrawlSettings &settings)
    {
        // The settings button works only in standard links mode, so that box is checked first.
        window.standardLinksBox()->setChecked(true);
        QVERIFY(window.crawlSettingsButton()->isEnabled());
        window.crawlSettingsButton()->click();
        auto *dialog = window.findChild<CrawlSettingsDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        typeInto(*dialog, settings);
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        // A hidden dialog means OK accepted the typed settings.
        QVERIFY(!dialog->isVisible());
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Proxy variables are cleared so requests reach the local server directly.
        for (const char *name :
             {"http_proxy", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"})
            qunsetenv(name);
        gui::setMessageResponder([](const PromptRecord &) { return int(gui::kAnswerOk); });
        // Each password prompt is recorded and answered with m_password; an empty optional answers
        // as a cancel.
        gui::setPasswordResponder([this](const PromptRecord &record) {
            m_passwordPrompts.append(record);
            return m_password;
        });
    }

    // Each test starts from a fresh start's registry: nothing kept.
    void init()
    {
        QFile::remove(store::RegistryStore().hiveFilePath(store::RegistryHive::CurrentUser));
        // Secrets live only in process memory, so they are dropped explicitly.
        gui::forgetCrawlSecrets();
        gui::AppSession::instance().reset();
        m_passwordPrompts.clear();
        m_password.reset();
    }

    void cleanupTestCase()
    {
        // The responders capture this, so they are removed before the test object goes.
        gui::setMessageResponder({});
        gui::setPasswordResponder({});
    }

    void buttonOnlyInStandardMode()
    {
        const auto window = openWindow();
        window->standardLinksBox()->setChecked(false);
        QVERIFY(!window->crawlSettingsButton()->isEnabled());
        window->standardLinksBox()->setChecked(true);
        QVERIFY(window->crawlSettingsButton()->isEnabled());
        // Until the dialog is accepted, the window reports default settings.
        QCOMPARE(window->crawlSettings(), CrawlSettings());
    }

    // The settings come back in another window and after a restart; the secrets reach neither
    // the registry file nor the next start.
    void settingsKeptWithoutSecrets()
    {
        const CrawlSettings typed = typedSettings();
        {
            const auto window = openWindow();
            acceptSettings(*window, typed);
            QCOMPARE(window->crawlSettings(), typed);
        }
        const QByteArray file = registryFile();
        // The plain header and the numeric-looking include reach the file; the secret values and
        // the Authorization header name do not.
        QVERIFY(file.contains("X-Site-Key: k1"));
        QVERIFY(file.contains("Accept-Language: de"));
        QVERIFY(file.contains("1.5"));
        QVERIFY(!file.contains("s3cret-token"));
        QVERIFY(!file.contains("c00kie-secret"));
        QVERIFY(!file.contains("Authorization"));

        // Another window in this process: the secrets too, in their order.
        QCOMPARE(openWindow()->crawlSettings(), typed);

        // A fresh start: what the registry kept, texts that look like numbers unchanged.
        gui::forgetCrawlSecrets();
        // After a restart the Authorization header, at index 1, and the cookie are gone, and the
        // other headers keep their order.
        CrawlSettings restarted = typed;
        restarted.headers.removeAt(1);
        restarted.cookies.clear();
        const auto window = openWindow();
        QCOMPARE(window->crawlSettings(), restarted);
        window->crawlSettingsButton()->click();
        auto *dialog = window->findChild<CrawlSettingsDialog *>();
        QVERIFY(dialog);
        // The dialog reopens with what the window reports, spin box and check box included.
        QCOMPARE(dialog->settings(), restarted);
        QCOMPARE(dialog->depthBox()->value(), 6);
        QVERIFY(dialog->runScriptsBox()->isChecked());
    }

    void unusableSettingsRefused_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("said");
        // Each row names the edit to spoil, its text, and a piece of text the problem label must
        // show.
        QTest::newRow("include") << "txtInclude"
                                 << "/docs/\n(unclosed"
                                 << "\"(unclosed\"";
        QTest::newRow("exclude") << "txtExclude"
                                 << "[a-"
                                 << "exclude pattern \"[a-\"";
        QTest::newRow("header") << "txtHeaders"
                                << "No colon here"
                                << "\"Name: value\"";
        QTest::newRow("reserved header") << "txtHeaders"
                                         << "Host: elsewhere"
                                         << "cannot set Host";
        QTest::newRow("cookie") << "txtCookies"
                                << "name=two words"
                                << "without spaces";
    }
    void unusableSettingsRefused()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, said);
        const auto window = openWindow();
        window->standardLinksBox()->setChecked(true);
        CrawlSettingsDialog *dialog = window->openCrawlSettings();
        // The problem label stays hidden until OK is refused.
        QVERIFY(!dialog->problemLabel()->isVisible());
        dialog->findChild<QPlainTextEdit *>(edit)->setPlainText(text);
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        // A refused OK leaves the dialog open, the window on defaults and nothing under Crawl
        // Settings in the file.
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->problemLabel()->isVisible());
        QVERIFY2(dialog->problemLabel()->text().contains(said),
                 qPrintable(dialog->problemLabel()->text()));
        QCOMPARE(window->crawlSettings(), CrawlSettings());
        QVERIFY(!registryFile().contains("Crawl Settings"));

        // Mended, it is taken.
        dialog->findChild<QPlainTextEdit *>(edit)->clear();
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        QVERIFY(!dialog->isVisible());
    }

    // A crawl started from the window takes the settings' depth and sends their header and
    // login to the site; a classic run keeps its fixed depth and plain requests.
    void windowCrawlHonoursTheSettings_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QStringList>("fetched");
        // Depth 2 from the root reaches levels 0 to 2.
        QTest::newRow("standard, depth 2")
            << true
            << QStringList{QStringLiteral("/"), QStringLiteral("/p1.html"),
                           QStringLiteral("/p2.html")};
        // Classic mode ignores the settings' depth and reaches /p4.html, four link steps from the
        // root.
        QTest::newRow("classic, four levels")
            << false
            << QStringList{QStringLiteral("/"), QStringLiteral("/p1.html"),
                           QStringLiteral("/p2.html"), QStringLiteral("/p3.html"),
                           QStringLiteral("/p4.html")};
    }
    void windowCrawlHonoursTheSettings()
    {
        QFETCH(bool, standard);
        QFETCH(QStringList, fetched);
        RecordingServer server(chainPage);
        CrawlSettings settings;
        settings.depth = 2;
        settings.headers = {QStringLiteral("X-Site-Key: k1")};
        settings.authUser = QStringLiteral("bob");
        // The answer the password responder will give.
        m_password = QStringLiteral("pa55-w0rd");
        const auto window = openWindow();
        acceptSettings(*window, settings);
        // The mode is set after accepting, because acceptSettings turns standard mode on.
        window->standardLinksBox()->setChecked(standard);

        // The spy exists before the run starts, so runEnded cannot be missed.
        QSignalSpy ended(window.get(), &SiteAnalysisWindow::runEnded);
        window->urlBox()->setText(server.baseUrl() + u'/');
        window->analyzeButton()->click();
        // Allows up to 60 seconds for the crawl.
        QVERIFY(ended.wait(60000));
        QCOMPARE(pagePaths(server), fetched);
        // Only standard mode asks for the password, once, and names the user.
        QCOMPARE(m_passwordPrompts.size(), standard ? 1 : 0);
        if (standard)
            QVERIFY(m_passwordPrompts.first().text.contains(u"bob"));
        // The expected Basic value is base64 of user:password.
        const QByteArray basic = "Basic " + QByteArray("bob:pa55-w0rd").toBase64();
        // Every page request, robots.txt aside, carries the header and the login in standard mode
        // and neither in classic mode.
        for (const RecordedRequest &request : server.requests()) {
            if (request.path == u"/robots.txt")
                continue;
            QCOMPARE(request.header("X-Site-Key"), standard ? QByteArray("k1") : QByteArray());
            QCOMPARE(request.header("Authorization"), standard ? basic : QByteArray());
        }
        // The password is kept nowhere.
        QVERIFY(!registryFile().contains("pa55-w0rd"));
        // The user name is kept; only the password is not.
        QVERIFY(window->crawlSettings().authUser == u"bob");
    }

    // "Run the pages' scripts": the window's crawl reads what the scripts wrote.
    void runScriptsFollowsWrittenLinks_data()
    {
        QTest::addColumn<bool>("runScripts");
        QTest::newRow("scripts run") << true;
        QTest::newRow("read as sent") << false;
    }
    void runScriptsFollowsWrittenLinks()
    {
        QFETCH(bool, runScripts);
        RecordingServer server(scriptedLinkPage);
        CrawlSettings settings;
        settings.runScripts = runScripts;
        const auto window = openWindow();
        acceptSettings(*window, settings);
        QSignalSpy ended(window.get(), &SiteAnalysisWindow::runEnded);
        window->urlBox()->setText(server.baseUrl() + u'/');
        window->analyzeButton()->click();
        QVERIFY(ended.wait(60000));
        // The engine may ask for more (a favicon); the page the script wrote is the point.
        const QStringList fetched = pagePaths(server);
        QVERIFY(fetched.contains(u"/"_qs));
        // /written.html is fetched exactly when scripts run.
        QCOMPARE(fetched.contains(u"/written.html"_qs), runScripts);
    }

    // Cancelling the password prompt starts nothing.
    void cancelledPasswordStartsNothing()
    {
        RecordingServer server(chainPage);
        CrawlSettings settings;
        settings.authUser = QStringLiteral("bob");
        const auto window = openWindow();
        acceptSettings(*window, settings);
        window->urlBox()->setText(server.baseUrl() + u'/');
        window->analyzeButton()->click();
        // m_password is unset, so the single prompt is answered as a cancel.
        QCOMPARE(m_passwordPrompts.size(), 1);
        QVERIFY(!window->isRunning());
        QVERIFY(window->analyzeButton()->isEnabled());
        // Waits so that any request started anyway would have reached the server.
        QTest::qWait(200);
        QVERIFY(server.requests().isEmpty());
    }
};

int main(int argc, char *argv[])
{
    // Runs before QApplication exists; qExec then runs the test slots with the command-line
    // arguments.
    qm::browser::prepareEngineEnvironment();
    QApplication app(argc, argv);
    TestCrawlSettings test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_crawlsettings.moc"
