#include "gui/common/appsession.h"
#include "gui/common/flatcombobox.h"
#include "gui/common/userprompts.h"
#include "gui/shell/optionsdialog.h"
#include "gui/site/siteanalysis.h"
#include "history/crawlstore.h"
#include "store/programinfo.h"
#include "store/registrystore.h"
#include "support/recordingserver.h"
#include "web/environmentproxy.h"
#include "web/pagefetcher.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using qm::gui::AppSession;
using qm::gui::OptionsDialog;
using qm::gui::PromptRecord;
using qm::harvest::HarvestSettings;
using qm::store::RegistryStore;
using qm::web::PolitenessSettings;

namespace {

QStringList listed(const QListWidget *list)
{
    QStringList words;
    for (int row = 0; row < list->count(); ++row)
        words.append(list->item(row)->text());
    return words;
}

int loadedRate(const RegistryStore &registry)
{
    return registry
        .readValue(qm::store::RegistryHive::CurrentUser, u"Software\\Vandrel\\Quillomat"_s,
                   u"RequestsPerSecond"_s)
        .toInt();
}

} // namespace

class TestOptionsDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { qm::gui::setMessageResponder({}); }
    void loadsWithTheDefaults();
    void okHidesAndKeepsTheValuesAndHandsOnTheTimeout();
    void cancelUnloadsAndRestoresTheDefaults_data();
    void cancelUnloadsAndRestoresTheDefaults();
    void addTrimsAndListsTwice();
    void deleteRemovesEverySelectedWord();
    void timeoutKeyFilter_data();
    void timeoutKeyFilter();
    void parallelRequestsReachTheSession();
    void politeSettingsStartAtTheirDefaults();
    void politeSettingsSurviveARestart();
    void cancelPutsTheRememberedPoliteSettingsBack();
    void pastedTextGoesThroughTheFilter_data();
    void pastedTextGoesThroughTheFilter();
    void connectionsKeptOrRefused_data();
    void connectionsKeptOrRefused();
    void proxyCarriesTheFetches();

private:
    QList<PromptRecord> m_prompts;
};

void TestOptionsDialog::initTestCase()
{
    // The proxy tests name their proxy themselves.
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"})
        qunsetenv(name);
}

void TestOptionsDialog::init()
{
    AppSession::instance().reset();
    m_prompts.clear();
    qm::gui::setMessageResponder([this](const PromptRecord &record) {
        m_prompts.append(record);
        return 1;
    });
}

void TestOptionsDialog::loadsWithTheDefaults()
{
    OptionsDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Options"));
    QCOMPARE(dialog.maxPagesBox()->currentText(), QStringLiteral("10"));
    QCOMPARE(dialog.maxPagesBox()->count(), 5);
    QCOMPARE(listed(dialog.excludeList()),
             (QStringList{u".doc"_s, u".pdf"_s, u".xls"_s, u"aol"_s, u"google"_s, u"yahoo"_s}));
    QCOMPARE(dialog.timeoutEdit()->text(), QStringLiteral("10"));
    QCOMPARE(dialog.parallelBox()->value(), 4);
    QCOMPARE(AppSession::instance().harvestSettings(), HarvestSettings::defaults());
    const auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    QVERIFY(!ok->isDefault() && !ok->autoDefault());
}

void TestOptionsDialog::okHidesAndKeepsTheValuesAndHandsOnTheTimeout()
{
    QWidget owner;
    QPointer<OptionsDialog> dialog = new OptionsDialog(&owner);
    dialog->show();
    dialog->maxPagesBox()->setEditText(QStringLiteral("50"));
    dialog->timeoutEdit()->setText(QStringLiteral("25"));
    QCOMPARE(AppSession::instance().serpTimeoutText(), QStringLiteral("10"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(AppSession::instance().serpTimeoutText(), QStringLiteral("25"));
    QCOMPARE(AppSession::instance().harvestSettings().maxPages, QStringLiteral("50"));
    dialog->show();
    QCOMPARE(dialog->maxPagesBox()->currentText(), QStringLiteral("50"));
}

void TestOptionsDialog::cancelUnloadsAndRestoresTheDefaults_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel button") << "button";
    QTest::newRow("escape") << "escape";
    QTest::newRow("close box") << "close";
    QTest::newRow("escape in the time-out field") << "escape in field";
}

void TestOptionsDialog::cancelUnloadsAndRestoresTheDefaults()
{
    QFETCH(QString, how);
    QWidget owner;
    QPointer<OptionsDialog> dialog = new OptionsDialog(&owner);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->maxPagesBox()->setEditText(QStringLiteral("50"));
    dialog->excludeEdit()->setText(QStringLiteral("spam"));
    dialog->addExcludeWord();
    dialog->timeoutEdit()->setText(QStringLiteral("25"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(AppSession::instance().harvestSettings().maxPages, QStringLiteral("50"));

    if (how == QStringLiteral("button"))
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel")),
                          Qt::LeftButton);
    else if (how == QStringLiteral("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else if (how == QStringLiteral("escape in field"))
        QTest::keyClick(dialog->timeoutEdit(), Qt::Key_Escape);
    else
        dialog->close();
    QTRY_VERIFY(!dialog);

    QCOMPARE(AppSession::instance().harvestSettings(), HarvestSettings::defaults());
    // A time-out already handed on stays.
    QCOMPARE(AppSession::instance().serpTimeoutText(), QStringLiteral("25"));
    OptionsDialog again;
    QCOMPARE(again.maxPagesBox()->currentText(), QStringLiteral("10"));
    QVERIFY(!listed(again.excludeList()).contains(QStringLiteral("spam")));
}

void TestOptionsDialog::addTrimsAndListsTwice()
{
    OptionsDialog dialog;
    dialog.excludeEdit()->setText(QStringLiteral("  pdf  "));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("CmdAdd")), Qt::LeftButton);
    QCOMPARE(dialog.excludeEdit()->text(), QString());
    dialog.excludeEdit()->setText(QStringLiteral("pdf"));
    dialog.addExcludeWord();
    dialog.excludeEdit()->setText(QStringLiteral("   "));
    dialog.addExcludeWord();
    QCOMPARE(dialog.excludeEdit()->text(), QStringLiteral("   "));
    const QStringList expected = {u".doc"_s,   u".pdf"_s, u".xls"_s, u"aol"_s,
                                  u"google"_s, u"pdf"_s,  u"pdf"_s,  u"yahoo"_s};
    QCOMPARE(listed(dialog.excludeList()), expected);
    QCOMPARE(AppSession::instance().harvestSettings().excludeWords, expected);
}

void TestOptionsDialog::deleteRemovesEverySelectedWord()
{
    OptionsDialog dialog;
    dialog.excludeList()->item(0)->setSelected(true);
    dialog.excludeList()->item(3)->setSelected(true);
    dialog.excludeList()->item(5)->setSelected(true);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("CmdDelete")), Qt::LeftButton);
    const QStringList expected = {u".pdf"_s, u".xls"_s, u"google"_s};
    QCOMPARE(listed(dialog.excludeList()), expected);
    QCOMPARE(AppSession::instance().harvestSettings().excludeWords, expected);
}

void TestOptionsDialog::timeoutKeyFilter_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("message");
    QTest::newRow("letter is refused") << "1" << int(Qt::Key_A) << "a"
                                       << "1" << true;
    QTest::newRow("minus is refused") << "1" << int(Qt::Key_Minus) << "-"
                                      << "1" << true;
    QTest::newRow("digit passes") << "1" << int(Qt::Key_5) << "5"
                                  << "15" << false;
    QTest::newRow("backspace passes") << "12" << int(Qt::Key_Backspace) << "\b"
                                      << "1" << false;
    QTest::newRow("enter passes") << "12" << int(Qt::Key_Return) << "\r"
                                  << "12" << false;
    // Keys that move the focus or delete are no typed characters: no message.
    QTest::newRow("tab passes") << "12" << int(Qt::Key_Tab) << "\t"
                                << "12" << false;
    QTest::newRow("back tab passes") << "12" << int(Qt::Key_Backtab) << "\t"
                                     << "12" << false;
    QTest::newRow("delete passes") << "12" << int(Qt::Key_Delete) << "\x7f"
                                   << "12" << false;
}

void TestOptionsDialog::timeoutKeyFilter()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(bool, message);
    OptionsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.isVisible());
    dialog.timeoutEdit()->setText(start);
    dialog.timeoutEdit()->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(dialog.timeoutEdit(), &press);
    QCOMPARE(dialog.timeoutEdit()->text(), after);
    QCOMPARE(m_prompts.size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(m_prompts.at(0).text, QStringLiteral("It must enter single numbers"));
        QCOMPARE(m_prompts.at(0).buttonsValue, 64);
        QCOMPARE(m_prompts.at(0).title, QString());
    }
    QVERIFY(dialog.isVisible());
}

void TestOptionsDialog::parallelRequestsReachTheSession()
{
    OptionsDialog dialog;
    dialog.parallelBox()->setValue(40);
    QCOMPARE(AppSession::instance().harvestSettings().parallelRequests, 32);
    dialog.parallelBox()->setValue(0);
    QCOMPARE(AppSession::instance().harvestSettings().parallelRequests, 1);
}

void TestOptionsDialog::politeSettingsStartAtTheirDefaults()
{
    OptionsDialog dialog;
    QVERIFY(dialog.robotsBox()->isChecked());
    QCOMPARE(dialog.robotsBox()->text(), u"Respect robots.txt"_s);
    QCOMPARE(dialog.userAgentEdit()->text(), qm::store::defaultUserAgent());
    QVERIFY(dialog.userAgentEdit()->text().startsWith(u"Quillomat/"_s + qm::store::versionText() +
                                                      u" (+http"_s));
    QCOMPARE(dialog.rateBox()->value(), 0);
    QCOMPARE(dialog.rateBox()->text(), u"No limit"_s);
    QCOMPARE(AppSession::instance().politeness().requestsPerSecond, 0);
    QVERIFY(AppSession::instance().politeness().respectRobots);
}

// What OK remembers is read back by the next start of the program: a new session over the
// same registry store, and a new dialog.
void TestOptionsDialog::politeSettingsSurviveARestart()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    {
        const RegistryStore registry(folder.path());
        AppSession::instance().useRegistry(&registry);
        QWidget owner;
        QPointer<OptionsDialog> dialog = new OptionsDialog(&owner);
        dialog->robotsBox()->setChecked(false);
        dialog->userAgentEdit()->setText(u"PoliteBot/1.0 (+http://agency.example/)"_s);
        dialog->rateBox()->setValue(3);
        // In force at once, as the other settings are.
        QCOMPARE(AppSession::instance().politeness().requestsPerSecond, 3);
        QVERIFY(!AppSession::instance().politeness().respectRobots);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdOK"_s), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    }
    QFile hive(folder.filePath(u"HKEY_CURRENT_USER.reg"_s));
    QVERIFY(hive.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(hive.readAll());
    QVERIFY2(text.contains(u"[HKEY_CURRENT_USER\\Software\\Vandrel\\Quillomat]"_s),
             qPrintable(text));
    QVERIFY(text.contains(u"\"RequestsPerSecond\"=dword:00000003"_s));

    AppSession::instance().reset(); // the program ends; it starts again
    QCOMPARE(AppSession::instance().politeness().requestsPerSecond, 0);
    const RegistryStore registry(folder.path());
    AppSession::instance().useRegistry(&registry);
    PolitenessSettings expected;
    expected.respectRobots = false;
    expected.userAgent = u"PoliteBot/1.0 (+http://agency.example/)"_s;
    expected.requestsPerSecond = 3;
    QCOMPARE(AppSession::instance().politeness(), expected);
    OptionsDialog again;
    QVERIFY(!again.robotsBox()->isChecked());
    QCOMPARE(again.userAgentEdit()->text(), expected.userAgent);
    QCOMPARE(again.rateBox()->value(), 3);

    // Back to the program's own name: kept as empty, so it follows the program's version.
    again.userAgentEdit()->clear();
    QCOMPARE(AppSession::instance().politeness().userAgent, qm::store::defaultUserAgent());
    again.acceptOptions();
    QCOMPARE(registry.readValue(qm::store::RegistryHive::CurrentUser,
                                u"Software\\Vandrel\\Quillomat"_s, u"UserAgent"_s),
             QVariant(QString()));
    AppSession::instance().reset();
    AppSession::instance().useRegistry(&registry);
    QCOMPARE(AppSession::instance().politeness().userAgent, qm::store::defaultUserAgent());
    AppSession::instance().useRegistry(nullptr);
}

void TestOptionsDialog::cancelPutsTheRememberedPoliteSettingsBack()
{
    QTemporaryDir folder;
    const RegistryStore registry(folder.path());
    AppSession::instance().useRegistry(&registry);
    QWidget owner;
    QPointer<OptionsDialog> dialog = new OptionsDialog(&owner);
    dialog->rateBox()->setValue(2);
    dialog->acceptOptions();
    dialog->show();
    dialog->rateBox()->setValue(9);
    dialog->robotsBox()->setChecked(false);
    QCOMPARE(AppSession::instance().politeness().requestsPerSecond, 9);
    dialog->cancel();
    QTRY_VERIFY(!dialog);
    QCOMPARE(AppSession::instance().politeness().requestsPerSecond, 2);
    QVERIFY(AppSession::instance().politeness().respectRobots);
    OptionsDialog again;
    QCOMPARE(again.rateBox()->value(), 2);
    QCOMPARE(loadedRate(registry), 2);
    AppSession::instance().useRegistry(nullptr);
}

void TestOptionsDialog::pastedTextGoesThroughTheFilter_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("message");
    for (const QString &how : {u"ctrl+v"_s, u"shift+insert"_s, u"menu"_s}) {
        const auto row = [&](const char *name, const QString &start, const QString &pasted,
                             const QString &after, bool message) {
            QTest::addRow("%s, %s", qPrintable(how), name)
                << how << start << pasted << after << message;
        };
        row("letters leave the box as it was", u"10"_s, u"ab"_s, u"10"_s, true);
        row("digits", QString(), u"25"_s, u"25"_s, false);
        row("digits kept, the letter refused", u"10"_s, u"1a"_s, u"1"_s, true);
        row("Enter passes", QString(), u"7\r"_s, u"7"_s, false);
        row("a line feed is refused", QString(), u"7\n"_s, u"7"_s, true);
        row("at most two characters", QString(), u"123"_s, u"12"_s, false);
    }
}

// Text pasted into the time-out box goes through the digits filter as typed text does: the
// refused characters are not inserted, and one message answers the paste.
void TestOptionsDialog::pastedTextGoesThroughTheFilter()
{
    QFETCH(QString, how);
    QFETCH(QString, start);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    QFETCH(bool, message);
    OptionsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit *box = dialog.timeoutEdit();
    box->setText(start);
    box->setFocus();
    box->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    if (how == u"ctrl+v"_s) {
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else if (how == u"shift+insert"_s) {
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    } else {
        emit box->customContextMenuRequested(QPoint(2, 2));
        auto *menu = dialog.findChild<QMenu *>(u"timeoutMenu"_s);
        QVERIFY(menu);
        auto *paste = menu->findChild<QAction *>(u"edit-paste"_s);
        QVERIFY(paste);
        paste->trigger();
        menu->close();
    }
    QCOMPARE(box->text(), after);
    QCOMPARE(m_prompts.size(), message ? 1 : 0);
    if (message)
        QCOMPARE(m_prompts.at(0).text, u"It must enter single numbers"_s);
    QCOMPARE(AppSession::instance().harvestSettings().requestTimeout, after);
}

// The proxy and the crawl store are kept at OK; a text the program cannot use, or one that
// holds a password, is refused with a message and nothing is kept.
void TestOptionsDialog::connectionsKeptOrRefused_data()
{
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("crawlStore");
    QTest::addColumn<QString>("said"); // empty: taken

    QTest::newRow("both empty") << QString() << QString() << QString();
    QTest::newRow("proxy and a file")
        << u"proxy.example:3128"_s << u"/srv/crawls/team.db"_s << QString();
    QTest::newRow("a server") << QString() << u"postgresql://bob@db.example:5432/crawls"_s
                              << QString();
    QTest::newRow("server with a password")
        << QString() << u"postgresql://bob:s3cret@db.example:5432/crawls"_s << u".pgpass"_s;
    QTest::newRow("password as a parameter")
        << QString() << u"postgresql://bob@db.example/crawls?password=s3cret"_s << u".pgpass"_s;
    QTest::newRow("relative file") << QString() << u"crawls.db"_s << u"full path"_s;
    QTest::newRow("other scheme") << QString() << u"mysql://bob@db.example/crawls"_s
                                  << u"postgresql://user@host:port/dbname"_s;
    QTest::newRow("proxy with a password")
        << u"http://bob:s3cret@proxy.example:3128"_s << QString() << u"http_proxy"_s;
    QTest::newRow("proxy not an address") << u"proxy example"_s << QString() << u"host:port"_s;
}

void TestOptionsDialog::connectionsKeptOrRefused()
{
    QFETCH(QString, proxy);
    QFETCH(QString, crawlStore);
    QFETCH(QString, said);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const RegistryStore registry(folder.path());
    AppSession::instance().useRegistry(&registry);
    QWidget owner;
    QPointer<OptionsDialog> dialog = new OptionsDialog(&owner);
    dialog->show();
    QCOMPARE(dialog->tabs()->count(), 2);
    dialog->proxyEdit()->setText(proxy);
    dialog->crawlStoreEdit()->setText(crawlStore);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdOK"_s), Qt::LeftButton);
    QVERIFY(dialog);

    QFile hive(folder.filePath(u"HKEY_CURRENT_USER.reg"_s));
    const QByteArray kept = hive.open(QIODevice::ReadOnly) ? hive.readAll() : QByteArray();
    if (!said.isEmpty()) {
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_prompts.size(), 1);
        QVERIFY2(m_prompts.first().text.contains(said), qPrintable(m_prompts.first().text));
        QCOMPARE(dialog->tabs()->currentIndex(), 1);
        QVERIFY(!kept.contains("s3cret"));
        QCOMPARE(qm::web::configuredProxy(), QUrl());
        QCOMPARE(qm::gui::SiteAnalysis::crawlStorePath(), qm::history::CrawlStore::defaultPath());
        return;
    }
    QVERIFY(!dialog->isVisible());
    QVERIFY(m_prompts.isEmpty());
    QCOMPARE(qm::web::configuredProxy(), qm::web::proxyUrlFromText(proxy));
    QCOMPARE(qm::gui::SiteAnalysis::crawlStorePath(),
             crawlStore.isEmpty() ? qm::history::CrawlStore::defaultPath() : crawlStore);

    // The next start reads them back and puts the proxy in force.
    AppSession::instance().reset();
    QCOMPARE(qm::web::configuredProxy(), QUrl());
    AppSession::instance().useRegistry(&registry);
    QCOMPARE(qm::web::configuredProxy(), qm::web::proxyUrlFromText(proxy));
    OptionsDialog again;
    QCOMPARE(again.proxyEdit()->text(), proxy);
    QCOMPARE(again.crawlStoreEdit()->text(), crawlStore);
    AppSession::instance().reset();
}

// The proxy in the options carries the program's fetches; emptied, the fetches go direct.
void TestOptionsDialog::proxyCarriesTheFetches()
{
    using qm::testing::RecordedRequest;
    qm::testing::RecordingServer proxy([](const RecordedRequest &) {
        return qm::testing::ScriptedReply::html("<html><title>via</title></html>");
    });
    const auto fetchOnce = [](const QString &address) {
        qm::web::PageFetcher fetcher;
        fetcher.setTimeoutSeconds(10);
        QSignalSpy done(fetcher.fetch(address), &qm::web::FetchReply::finished);
        return done.wait(20000);
    };
    const auto asked = [&proxy](const QString &path) {
        const QList<RecordedRequest> requests = proxy.requests();
        return std::count_if(requests.cbegin(), requests.cend(),
                             [&path](const RecordedRequest &request) {
                                 return request.host == u"example.test" && request.path == path &&
                                        request.absoluteForm;
                             });
    };
    QWidget owner;
    QPointer<OptionsDialog> dialog = new OptionsDialog(&owner);
    dialog->show();
    dialog->proxyEdit()->setText(u"127.0.0.1:%1"_s.arg(proxy.port()));
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdOK"_s), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(fetchOnce(u"http://example.test/page"_s));
    QCOMPARE(asked(u"/page"_s), 1);

    dialog->show();
    dialog->proxyEdit()->clear();
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdOK"_s), Qt::LeftButton);
    QVERIFY(fetchOnce(u"http://example.test/direct"_s));
    QCOMPARE(asked(u"/direct"_s), 0);
}

QTEST_MAIN(TestOptionsDialog)
#include "test_optionsdialog.moc"
