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

QByteArray page(const QString &title, const QStringList &links)
{
    QString html = QStringLiteral("<html><head><title>%1</title>"
                                  "<meta name=\"description\" content=\"About %1\"></head><body>")
                       .arg(title);
    for (const QString &link : links)
        html += QStringLiteral("<a href=\"%1\">x</a>").arg(link);
    return (html + QStringLiteral("</body></html>")).toUtf8();
}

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
        qRegisterMetaType<qm::site::SiteRows>();
    }

    void storesTheRunAsTheCrawlListsIt_data()
    {
        QTest::addColumn<int>("parallel");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("sixteen at once") << 16;
    }
    void storesTheRunAsTheCrawlListsIt()
    {
        QFETCH(int, parallel);
        LoopbackServer server;
        serveSite(server);
        QTemporaryDir dir;
        CrawlStore store;
        QVERIFY(store.open(dir.filePath(QStringLiteral("crawls.sqlite"))));
        qm::web::MetaTagStore tags;
        SiteCrawl crawl(tags);
        crawl.setOptions({parallel, 30, true});
        CrawlRecorder recorder(store, crawl);
        QSignalSpy recorded(&recorder, &CrawlRecorder::recorded);

        QSignalSpy finished(&crawl, &SiteCrawl::finished);
        crawl.start(server.url(QStringLiteral("/")));
        QVERIFY2(recorder.begin(startOf(server.url(QStringLiteral("/")))),
                 qPrintable(recorder.failure()));
        QVERIFY(finished.wait(60000));
        QCOMPARE(recorded.size(), 1);
        QVERIFY(recorder.failure().isEmpty());

        const auto stored = store.load(recorder.runId());
        QVERIFY(stored);
        QVERIFY(crawl.rows().size() > 6);
        QCOMPARE(stored->rows, crawl.rows());
        QCOMPARE(stored->brokenLinks, crawl.brokenLinks());
        QCOMPARE(stored->brokenLinks.size(), 1);
        QVERIFY(stored->run.finished);
        QCOMPARE(stored->run.outcome, u"finished"_qs);
        QCOMPARE(stored->run.rows, crawl.rows().size());
        // home, a, b, c and the broken missing.html
        QCOMPARE(stored->run.pages, 5);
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
        QVERIFY(!recorder.begin(startOf(server.url(QStringLiteral("/")))));
        QVERIFY2(recorder.failure().contains(u"locked"_qs), qPrintable(recorder.failure()));
        QVERIFY(finished.wait(60000));
        QCOMPARE(crawl.outcome(), SiteCrawl::Outcome::Finished);
        QVERIFY(crawl.rows().size() > 6);

        QSqlDatabase::database(holderName, false).rollback();
        QSqlDatabase::database(holderName, false).close();
        QSqlDatabase::removeDatabase(holderName);
        QVERIFY(store.runs().isEmpty());
    }

    void aStoreThatCannotOpenSaysWhy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("crawls.sqlite"));
        QFile corrupt(path);
        QVERIFY(corrupt.open(QIODevice::WriteOnly));
        corrupt.write(QByteArray(4096, 'z'));
        corrupt.close();

        CrawlStore store;
        QVERIFY(!store.open(path));
        qm::web::MetaTagStore tags;
        SiteCrawl crawl(tags);
        CrawlRecorder recorder(store, crawl);
        LoopbackServer server;
        serveSite(server);
        QSignalSpy finished(&crawl, &SiteCrawl::finished);
        crawl.start(server.url(QStringLiteral("/")));
        QVERIFY(!recorder.begin(startOf(server.url(QStringLiteral("/")))));
        QCOMPARE(recorder.failure(), store.errorText());
        QVERIFY(!recorder.failure().isEmpty());
        QVERIFY(finished.wait(60000));
        QVERIFY(crawl.rows().size() > 6);
    }
};

QTEST_GUILESS_MAIN(TestCrawlRecorder)
#include "test_crawlrecorder.moc"
