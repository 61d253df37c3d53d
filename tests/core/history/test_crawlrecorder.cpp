/*
 * Serves a small site of four pages and one missing link from a LoopbackServer, and crawls it with
 * a CrawlRecorder writing to a CrawlStore in a temporary SQLite file. Rows are checked against a
 * separate reference crawl with default options. The tests cover: how many requests run at once;
 * whether the crawl keeps its own rows; that the run is ended before the crawl reports finished;
 * each reason a run can stop; and a store that is locked or not a database, which must leave the
 * crawl itself running to the end. In most tests begin is called right after crawl.start, so the
 * recorder has to capture a run that has already started.
 */
#include "history/crawlrecorder.h"
#include "history/crawlstore.h"

#include "site/sitecrawl.h"
#include "support/loopbackserver.h"
#include "web/metatagstore.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using qm::history::CrawlRecorder;
using qm::history::CrawlStore;
using qm::history::RunStart;
using qm::site::SiteCrawl;
using qm::testing::LoopbackServer;

namespace {

// A page with the title, a description made from it, and one anchor for each link, in order.
QByteArray page(const QString &title, const QStringList &links)
{
    QString html = QStringLiteral("<html><head><title>%1</title>"
                                  "<meta name=\"description\" content=\"About %1\"></head><body>")
                       .arg(title);
    for (const QString &link : links)
        html += QStringLiteral("<a href=\"%1\">x</a>").arg(link);
    return (html + QStringLiteral("</body></html>")).toUtf8();
}

// The home page links a.html, b.html and missing.html, and a.html links c.html. missing.html has
// no route, so a whole crawl visits five addresses, one of them broken.
void serveSite(LoopbackServer &server)
{
    server.routeHtml(QStringLiteral("/"), page(QStringLiteral("Home"),
                                               {QStringLiteral("a.html"), QStringLiteral("b.html"),
                                                QStringLiteral("missing.html")}));
    server.routeHtml(QStringLiteral("/a.html"),
                     page(QStringLiteral("A"), {QStringLiteral("c.html")}));
    server.routeHtml(QStringLiteral("/b.html"), page(QStringLiteral("B"), {}));
    server.routeHtml(QStringLiteral("/c.html"), page(QStringLiteral("C"), {}));
}

// A RunStart for the given address, with mode "classic", options "{}" and the current UTC time.
RunStart startOf(const QString &address)
{
    return {address, QStringLiteral("classic"), QStringLiteral("{}"),
            QDateTime::currentDateTimeUtc()};
}

} // namespace

class TestCrawlRecorder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Registered so that signals carrying SiteRows can be queued or spied on.
        qRegisterMetaType<qm::site::SiteRows>();
    }

    void storesTheRunAsTheCrawlListsIt_data()
    {
        QTest::addColumn<int>("parallel");
        QTest::addColumn<bool>("keepRows");
        QTest::newRow("one at a time") << 1 << true;
        QTest::newRow("sixteen at once") << 16 << true;
        QTest::newRow("rows only in the store") << 4 << false;
    }
    void storesTheRunAsTheCrawlListsIt()
    {
        QFETCH(int, parallel);
        QFETCH(bool, keepRows);
        LoopbackServer server;
        serveSite(server);
        QTemporaryDir dir;
        CrawlStore store;
        QVERIFY(store.open(dir.filePath(QStringLiteral("crawls.sqlite"))));
        qm::web::MetaTagStore tags;
        SiteCrawl crawl(tags);
        // The rows a crawl that keeps them lists.
        qm::web::MetaTagStore referenceTags;
        // A crawl with default options and a store of its own tags. Its rows are the expected
        // result for every data row.
        SiteCrawl reference(referenceTags);
        QSignalSpy referenceFinished(&reference, &SiteCrawl::finished);
        reference.start(server.url(QStringLiteral("/")));
        QVERIFY(referenceFinished.wait(60000));
        QVERIFY(reference.rows().size() > 6);

        // The number of parallel requests and whether the crawl keeps its rows come from the data
        // row.
        crawl.setOptions({parallel, 30, true, keepRows});
        CrawlRecorder recorder(store, crawl);
        QSignalSpy recorded(&recorder, &CrawlRecorder::recorded);

        QSignalSpy finished(&crawl, &SiteCrawl::finished);
        crawl.start(server.url(QStringLiteral("/")));
        // begin comes after start, yet the stored run must hold every row.
        QVERIFY2(recorder.begin(startOf(server.url(QStringLiteral("/")))),
                 qPrintable(recorder.failure()));
        QVERIFY(finished.wait(60000));
        QCOMPARE(recorded.size(), 1);
        QVERIFY(recorder.failure().isEmpty());

        const auto stored = store.load(recorder.runId());
        QVERIFY(stored);
        QCOMPARE(stored->rows, reference.rows());
        // With keepRows false, the crawl itself lists no rows and its tag store stays empty, while
        // the store still holds the full set.
        QCOMPARE(crawl.rows(), keepRows ? reference.rows() : qm::site::SiteRows());
        QVERIFY(keepRows || tags.siteTags().isEmpty());
        QCOMPARE(stored->brokenLinks, crawl.brokenLinks());
        // The one broken link is missing.html.
        QCOMPARE(stored->brokenLinks.size(), 1);
        QVERIFY(stored->run.finished);
        QCOMPARE(stored->run.outcome, u"finished"_qs);
        QCOMPARE(stored->run.rows, reference.rows().size());
        // home, a, b, c and the broken missing.html
        QCOMPARE(stored->run.pages, 5);
    }

    // What listens to the crawl's end before the recorder (a window showing the closing
    // message and waiting for the person) already finds the run stored whole and ended.
    void theRunIsEndedBeforeTheCrawlSaysFinished()
    {
        LoopbackServer server;
        serveSite(server);
        QTemporaryDir dir;
        CrawlStore store;
        QVERIFY(store.open(dir.filePath(QStringLiteral("crawls.sqlite"))));
        qm::web::MetaTagStore tags;
        SiteCrawl crawl(tags);
        // Filled in by the message handler below, so the test sees the run as it stood when the
        // closing message was sent.
        std::optional<qm::history::CrawlRun> seenAtMessage;
        QObject::connect(&crawl, &SiteCrawl::message, &crawl, [&] {
            // Reads id 1, the first run in this fresh store.
            if (const auto found = store.run(1))
                seenAtMessage = found.value();
        });
        CrawlRecorder recorder(store, crawl);
        QSignalSpy recorded(&recorder, &CrawlRecorder::recorded);
        QSignalSpy finished(&crawl, &SiteCrawl::finished);
        crawl.start(server.url(QStringLiteral("/")));
        QVERIFY(recorder.begin(startOf(server.url(QStringLiteral("/")))));
        QVERIFY(finished.wait(60000));
        QVERIFY(seenAtMessage);
        QVERIFY(seenAtMessage->finished);
        QCOMPARE(seenAtMessage->outcome, u"finished"_qs);
        QCOMPARE(seenAtMessage->rows, crawl.rows().size());
        QCOMPARE(recorded.size(), 1); // once, not again at finished()
    }

    // A run that ends early is stored as stopped with why; a store that fails in the middle
    // of the run marks what it holds as stopped there, while the crawl itself goes on.
    void aStoppedRunKeepsWhyItStopped_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("reason");
        QTest::newRow("Stop") << u"stop"_qs << u"stopped"_qs << u"Stop"_qs;
        QTest::newRow("signal") << u"signal"_qs << u"stopped"_qs << u"SIGINT"_qs;
        QTest::newRow("page limit") << u"limit"_qs << u"stopped"_qs << u"page limit"_qs;
        QTest::newRow("store lost") << u"store"_qs << u"stopped"_qs << u"store lost"_qs;
        QTest::newRow("whole run") << u"none"_qs << u"finished"_qs << QString();
    }
    void aStoppedRunKeepsWhyItStopped()
    {
        QFETCH(QString, how);
        QFETCH(QString, outcome);
        QFETCH(QString, reason);
        LoopbackServer server;
        serveSite(server);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("crawls.sqlite"));
        CrawlStore store;
        QVERIFY(store.open(path));
        // A trigger, added through a second connection, aborts every insert into crawl_rows, so
        // the recorder's writes fail partway through the run.
        if (how == u"store") {
            // Another program's rule refuses every row, as a full disk would.
            const QString name = QStringLiteral("refuser");
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                other.setDatabaseName(path);
                QVERIFY(other.open());
                QVERIFY(QSqlQuery(other).exec(
                    QStringLiteral("CREATE TRIGGER refuse_rows BEFORE INSERT ON crawl_rows "
                                   "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")));
                other.close();
            }
            // Removed after the block, once the QSqlDatabase named by it is gone.
            QSqlDatabase::removeDatabase(name);
        }
        qm::web::MetaTagStore tags;
        SiteCrawl crawl(tags);
        qm::site::SiteCrawlOptions options;
        // One request at a time, so the stop in rowsAdded comes after the first page.
        options.parallelRequests = 1;
        if (how == u"limit")
            options.maxPages = 2;
        crawl.setOptions(options);
        CrawlRecorder recorder(store, crawl);
        // For "signal", the reason is set before stop, so that "SIGINT" is stored instead of
        // "Stop".
        QObject::connect(&crawl, &SiteCrawl::rowsAdded, &crawl, [&] {
            if (how == u"signal")
                recorder.setStopReason(qm::history::StopReason::Interrupt);
            if (how == u"stop" || how == u"signal")
                crawl.stop();
        });
        QSignalSpy finished(&crawl, &SiteCrawl::finished);
        crawl.start(server.url(QStringLiteral("/")));
        QVERIFY(recorder.begin(startOf(server.url(QStringLiteral("/")))));
        QVERIFY(finished.wait(60000));
        // Only the failing store leaves a failure text. The crawl still finishes whole, and the
        // run is stored as stopped with the reason "store lost".
        QCOMPARE(recorder.failure().isEmpty(), how != u"store");
        if (how == u"store")
            QCOMPARE(crawl.outcome(), SiteCrawl::Outcome::Finished); // the crawl went on

        const auto stored = store.run(recorder.runId());
        QVERIFY(stored);
        QVERIFY(stored->finished);
        QCOMPARE(stored->outcome, outcome);
        QCOMPARE(stored->stopReason, reason);
        QCOMPARE(qm::history::isPartialRun(stored.value()), !reason.isEmpty());
        // Either the bare outcome, or the outcome with the reason in brackets, as in "stopped
        // (page limit)".
        QCOMPARE(qm::history::runEndText(stored.value()),
                 reason.isEmpty() ? outcome : outcome + QStringLiteral(" (") + reason + u')');
    }

    void aStoreThatCannotWriteLeavesTheCrawlWhole()
    {
        LoopbackServer server;
        serveSite(server);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("crawls.sqlite"));
        CrawlStore store;
        QVERIFY(store.open(path));

        // Another program holds the file for the whole run.
        const QString holderName = QStringLiteral("holder");
        {
            // The connection stays open after this block, so the exclusive transaction and its
            // pending DELETE keep the file locked during the crawl.
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
            holder.setDatabaseName(path);
            QVERIFY(holder.open());
            QSqlQuery lock(holder);
            QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QVERIFY(lock.exec(QStringLiteral("DELETE FROM problems")));
        }

        qm::web::MetaTagStore tags;
        SiteCrawl crawl(tags);
        CrawlRecorder recorder(store, crawl);
        QSignalSpy finished(&crawl, &SiteCrawl::finished);
        crawl.start(server.url(QStringLiteral("/")));
        // begin fails with a message that mentions the lock, yet the crawl finishes with all its
        // rows.
        QVERIFY(!recorder.begin(startOf(server.url(QStringLiteral("/")))));
        QVERIFY2(recorder.failure().contains(u"locked"_qs), qPrintable(recorder.failure()));
        QVERIFY(finished.wait(60000));
        QCOMPARE(crawl.outcome(), SiteCrawl::Outcome::Finished);
        QVERIFY(crawl.rows().size() > 6);

        // The holder's transaction is rolled back and closed before the runs are read. After that
        // the store holds no run, because begin never wrote one.
        QSqlDatabase::database(holderName, false).rollback();
        QSqlDatabase::database(holderName, false).close();
        QSqlDatabase::removeDatabase(holderName);
        QVERIFY(store.runs().value().isEmpty());
    }

    void aStoreThatCannotOpenSaysWhy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("crawls.sqlite"));
        // 4096 bytes of 'z' are not a SQLite file, so open fails.
        QFile corrupt(path);
        QVERIFY(corrupt.open(QIODevice::WriteOnly));
        corrupt.write(QByteArray(4096, 'z'));
        corrupt.close();

        CrawlStore store;
        const auto opened = store.open(path);
        QVERIFY(!opened);
        qm::web::MetaTagStore tags;
        SiteCrawl crawl(tags);
        CrawlRecorder recorder(store, crawl);
        LoopbackServer server;
        serveSite(server);
        QSignalSpy finished(&crawl, &SiteCrawl::finished);
        crawl.start(server.url(QStringLiteral("/")));
        QVERIFY(!recorder.begin(startOf(server.url(QStringLiteral("/")))));
        // The recorder repeats the open's error text, which must not be empty. The crawl still
        // finishes with all its rows.
        QCOMPARE(recorder.failure(), opened.errorText());
        QVERIFY(!recorder.failure().isEmpty());
        QVERIFY(finished.wait(60000));
        QVERIFY(crawl.rows().size() > 6);
    }
};

QTEST_GUILESS_MAIN(TestCrawlRecorder)
#include "test_crawlrecorder.moc"
