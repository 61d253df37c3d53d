#include "site/sitecrawl.h"
#include "sitefixture.h"
#include "support/loopbackserver.h"
#include "web/metatagstore.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>

using namespace qm::site;
using qm::testing::LoopbackServer;
using qm::testing::ScriptedReply;
using qm::testing::sitePage;
using qm::web::MetaTagStore;

namespace {

// Everything a run reported, gathered from its signals.
struct RunRecord
{
    SiteRows rows;
    QStringList broken;
    QStringList messages;
    QList<bool> finished;
    SiteCrawl::Outcome outcome = SiteCrawl::Outcome::Running;
    int fetches = 0;
};

RunRecord runCrawl(const QString &start, const SiteCrawlOptions &options, MetaTagStore &store)
{
    SiteCrawl crawl(store);
    crawl.setOptions(options);
    RunRecord record;
    QObject::connect(&crawl, &SiteCrawl::rowsAdded,
                     [&](const SiteRows &rows) { record.rows += rows; });
    QObject::connect(&crawl, &SiteCrawl::brokenLinksAdded,
                     [&](const QStringList &links) { record.broken += links; });
    QObject::connect(&crawl, &SiteCrawl::message,
                     [&](const QString &text, SiteCrawl::MessageKind) { record.messages += text; });
    QObject::connect(&crawl, &SiteCrawl::finished,
                     [&](bool stopped) { record.finished += stopped; });
    crawl.start(start);
    if (!QTest::qWaitFor([&] { return !record.finished.isEmpty(); }, 120000))
        qFatal("crawl of %s never finished", qPrintable(start));
    // What the job keeps is what it sent.
    if (crawl.rows() != record.rows || crawl.brokenLinks() != record.broken)
        qFatal("crawl kept other rows than it reported");
    record.outcome = crawl.outcome();
    record.fetches = crawl.fetchCount();
    return record;
}

RunRecord runCrawl(const QString &start, const SiteCrawlOptions &options = {})
{
    MetaTagStore store;
    return runCrawl(start, options, store);
}

SiteRow row(const QString &name, const QString &content, const QString &url)
{
    return {name, content, url};
}

} // namespace

class TestSiteCrawl : public QObject
{
    Q_OBJECT

    // A small site whose rows are worked out by hand, four levels deep.
    void serveSmallSite(LoopbackServer &server)
    {
        server.routeHtml(QStringLiteral("/"),
                         sitePage(QStringLiteral("Home"),
                                  {{QStringLiteral("description"), QStringLiteral("Welcome")}},
                                  {QStringLiteral("a.html"), QStringLiteral("dir/b.html"),
                                   QStringLiteral("missing.html"),
                                   QStringLiteral("http://elsewhere.example/x.html")}));
        server.routeHtml(QStringLiteral("/a.html"),
                         sitePage(QStringLiteral("A"), {},
                                  {QStringLiteral("c.html"), QStringLiteral("a.html")}));
        server.routeHtml(QStringLiteral("/dir/b.html"),
                         sitePage(QStringLiteral("B"),
                                  {{QStringLiteral("keywords"), QStringLiteral("bee")}},
                                  {QStringLiteral("dir/b2.html"), QStringLiteral("x.txt")}));
        server.routeHtml(QStringLiteral("/missing.html"),
                         sitePage(QStringLiteral("404 Not Found"),
                                  {{QStringLiteral("robots"), QStringLiteral("noindex")}}, {}),
                         404);
        server.routeHtml(QStringLiteral("/c.html"),
                         sitePage(QStringLiteral("C"), {}, {QStringLiteral("d.html")}));
        server.routeHtml(QStringLiteral("/dir/b2.html"), sitePage(QStringLiteral("B2"), {}, {}));
        server.routeHtml(QStringLiteral("/d.html"),
                         sitePage(QStringLiteral("D"), {}, {QStringLiteral("e.html")}));
        server.routeHtml(QStringLiteral("/e.html"),
                         sitePage(QStringLiteral("E"), {}, {QStringLiteral("f.html")}));
        server.routeHtml(QStringLiteral("/f.html"), sitePage(QStringLiteral("F"), {}, {}));
    }

    SiteRows smallSiteRows(const QString &h)
    {
        return {
            row(QStringLiteral("description"), QStringLiteral("Welcome"), h + QStringLiteral("/")),
            row(QStringLiteral("Title"), QStringLiteral("Home"), h + QStringLiteral("/")),
            row(QStringLiteral("Title"), QStringLiteral("A"), h + QStringLiteral("/a.html")),
            row(QStringLiteral("keywords"), QStringLiteral("bee"),
                h + QStringLiteral("/dir/b.html")),
            row(QStringLiteral("Title"), QStringLiteral("B"), h + QStringLiteral("/dir/b.html")),
            row(QStringLiteral("robots"), QStringLiteral("noindex"),
                h + QStringLiteral("/missing.html")),
            SiteRow::separator(QStringLiteral("Second Level")),
            row(QStringLiteral("Title"), QStringLiteral("C"), h + QStringLiteral("/c.html")),
            row(QStringLiteral("Title"), QStringLiteral("B2"), h + QStringLiteral("/dir/b2.html")),
            SiteRow::separator(QStringLiteral("Third Level")),
            row(QStringLiteral("Title"), QStringLiteral("D"), h + QStringLiteral("/d.html")),
            SiteRow::separator(QStringLiteral("Quarter Level")),
            row(QStringLiteral("Title"), QStringLiteral("E"), h + QStringLiteral("/e.html"))};
    }

private slots:
    void initTestCase() { qRegisterMetaType<qm::site::SiteRows>(); }

    void crawlsFourLevels_data()
    {
        QTest::addColumn<bool>("pageCache");
        QTest::addColumn<int>("parallel");
        QTest::newRow("cache, one at a time") << true << 1;
        QTest::newRow("cache, sixteen at once") << true << 16;
        QTest::newRow("every visit fetches again") << false << 4;
    }
    void crawlsFourLevels()
    {
        QFETCH(bool, pageCache);
        QFETCH(int, parallel);
        LoopbackServer server;
        serveSmallSite(server);
        const QString h = server.baseUrl();
        // Typed without a scheme: crawled as http.
        const RunRecord run = runCrawl(h.mid(7) + QStringLiteral("/"), {parallel, 30, pageCache});
        QCOMPARE(run.rows, smallSiteRows(h));
        QCOMPARE(run.broken, QStringList{h + QStringLiteral("/missing.html")});
        QCOMPARE(run.messages, QStringList{QStringLiteral("analyze finished")});
        QCOMPARE(run.finished, QList<bool>{false});
        QCOMPARE(run.outcome, SiteCrawl::Outcome::Finished);
        // The fifth level is never fetched.
        QCOMPARE(server.hits(QStringLiteral("/f.html")), 0);
        const QStringList visited{QStringLiteral("/"),           QStringLiteral("/a.html"),
                                  QStringLiteral("/dir/b.html"), QStringLiteral("/c.html"),
                                  QStringLiteral("/d.html"),     QStringLiteral("/dir/b2.html")};
        for (const QString &path : visited) {
            // With the cache each page comes once; without it, once per visit and once per step.
            QCOMPARE(server.hits(path), pageCache ? 1 : 2);
        }
        QCOMPARE(server.hits(QStringLiteral("/e.html")), 1);
        QCOMPARE(run.fetches, server.totalHits());
    }

    void startPageAndRoot()
    {
        LoopbackServer server;
        serveSmallSite(server);
        server.routeHtml(QStringLiteral("/dir/start.html"),
                         sitePage(QStringLiteral("Start"), {},
                                  {QStringLiteral("dir/b.html"), QStringLiteral("/x.html")}));
        server.routeHtml(QStringLiteral("/./"), sitePage(QStringLiteral("Dot"), {}, {}));
        const QString h = server.baseUrl();
        const RunRecord run = runCrawl(h + QStringLiteral("/dir/start.html"));
        // Links resolved against the root; the first block belongs to the root page.
        QCOMPARE(run.rows.mid(0, 2),
                 (SiteRows{row(QStringLiteral("description"), QStringLiteral("Welcome"),
                               h + QStringLiteral("/")),
                           row(QStringLiteral("Title"), QStringLiteral("Home"),
                               h + QStringLiteral("/"))}));
        QCOMPARE(run.rows.at(2), row(QStringLiteral("keywords"), QStringLiteral("bee"),
                                     h + QStringLiteral("/dir/b.html")));
        QVERIFY(run.rows.contains(row(QStringLiteral("Title"), QStringLiteral("B2"),
                                      h + QStringLiteral("/dir/b2.html"))));
        QCOMPARE(run.messages, QStringList{QStringLiteral("analyze finished")});
    }

    void failures_data()
    {
        QTest::addColumn<QString>("start");       // %1 stands for the server's address
        QTest::addColumn<QByteArray>("rootPage"); // what "/" answers
        QTest::addColumn<bool>("breakLevelOne");  // /a.html drops its connection
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("rows");
        const QByteArray twoLinks = sitePage(QStringLiteral("Home"), {},
                                             {QStringLiteral("a.html"), QStringLiteral("b.html")});
        const QString notFound = QStringLiteral("Site URL does not exist");
        QTest::newRow("empty box") << QString() << twoLinks << false
                                   << QStringList{QStringLiteral("A URL must enter")} << 0;
        QTest::newRow("blanks only")
            << QStringLiteral("   ") << twoLinks << false << QStringList{notFound} << 0;
        QTest::newRow("start page cannot be fetched")
            << QStringLiteral("http://127.0.0.1:1/") << twoLinks << false << QStringList{notFound}
            << 0;
        QTest::newRow("start page without links")
            << QStringLiteral("%1/") << sitePage(QStringLiteral("Home"), {}, {}) << false
            << QStringList{notFound, QStringLiteral("URL does not exist")} << 0;
        QTest::newRow("level-one page fails: rows so far stay")
            << QStringLiteral("%1/") << twoLinks << true << QStringList{notFound} << 1;
        QTest::newRow("nothing listed at level one")
            << QStringLiteral("%1/")
            << QByteArray("<a href=\"a.html\">a</a><a href=\"gone.html\">b</a>") << false
            << QStringList{notFound} << 0;
        QTest::newRow("no links below level one: three separators")
            << QStringLiteral("  %1  ") << twoLinks << false
            << QStringList{QStringLiteral("analyze finished")} << 5;
    }
    void failures()
    {
        QFETCH(QString, start);
        QFETCH(QByteArray, rootPage);
        QFETCH(bool, breakLevelOne);
        QFETCH(QStringList, messages);
        QFETCH(int, rows);
        LoopbackServer server;
        server.routeHtml(QStringLiteral("/"), rootPage);
        ScriptedReply a = ScriptedReply::html(breakLevelOne ? QByteArray(2000, 'x') : QByteArray());
        a.dropAfterBytes = breakLevelOne ? 10 : -1;
        server.route(QStringLiteral("/a.html"), a);
        server.routeHtml(QStringLiteral("/b.html"), sitePage(QStringLiteral("B"), {}, {}));
        const RunRecord run =
            runCrawl(start.contains(QLatin1String("%1")) ? start.arg(server.baseUrl()) : start);
        QCOMPARE(run.messages, messages);
        QCOMPARE(run.rows.size(), rows);
        QCOMPARE(run.finished, QList<bool>{false});
        if (rows == 5) {
            QCOMPARE(run.rows.mid(2),
                     (SiteRows{SiteRow::separator(QStringLiteral("Second Level")),
                               SiteRow::separator(QStringLiteral("Third Level")),
                               SiteRow::separator(QStringLiteral("Quarter Level"))}));
        }
    }

    void deeperFailuresArePassedOver()
    {
        LoopbackServer server;
        serveSmallSite(server);
        ScriptedReply broken = ScriptedReply::html(QByteArray(4000, 'x'));
        broken.dropAfterBytes = 100;
        server.route(QStringLiteral("/c.html"), broken);
        const QString h = server.baseUrl();
        const RunRecord run = runCrawl(h);
        QCOMPARE(run.messages, QStringList{QStringLiteral("analyze finished")});
        QVERIFY(!run.rows.contains(
            row(QStringLiteral("Title"), QStringLiteral("C"), h + QStringLiteral("/c.html"))));
        QVERIFY(!run.rows.contains(
            row(QStringLiteral("Title"), QStringLiteral("D"), h + QStringLiteral("/d.html"))));
        QVERIFY(run.rows.contains(row(QStringLiteral("Title"), QStringLiteral("B2"),
                                      h + QStringLiteral("/dir/b2.html"))));
    }

    void rootIsNeverTestedForBrokenTitle()
    {
        LoopbackServer server;
        server.routeHtml(QStringLiteral("/"),
                         sitePage(QStringLiteral("404 Home"), {}, {QStringLiteral("a.html")}));
        server.routeHtml(QStringLiteral("/a.html"),
                         sitePage(QStringLiteral("400 Bad"),
                                  {{QStringLiteral("author"), QStringLiteral("Al")}}, {}));
        const QString h = server.baseUrl();
        const RunRecord run = runCrawl(h + QStringLiteral("/"));
        QCOMPARE(run.rows.mid(0, 2),
                 (SiteRows{row(QStringLiteral("Title"), QStringLiteral("404 Home"),
                               h + QStringLiteral("/")),
                           row(QStringLiteral("author"), QStringLiteral("Al"),
                               h + QStringLiteral("/a.html"))}));
        QCOMPARE(run.broken, QStringList{h + QStringLiteral("/a.html")});
    }

    void harvestTagsAreNotListedAgain()
    {
        LoopbackServer server;
        serveSmallSite(server);
        MetaTagStore store;
        store.scanMetaTags(QStringLiteral("<meta name=\"DESCRIPTION\" content=\"welcome\">"),
                           QStringLiteral("http://x/"), MetaTagStore::ScanForm::Harvest);
        const RunRecord run = runCrawl(server.baseUrl(), {}, store);
        QCOMPARE(run.rows.first(), row(QStringLiteral("Title"), QStringLiteral("Home"),
                                       server.baseUrl() + QStringLiteral("/")));
        QCOMPARE(store.siteTags().size(), run.rows.size() - 3 + 1); // + the 404 title, - separators
    }

    void parallelAndCacheGiveTheSameRun()
    {
        LoopbackServer server;
        qm::testing::serveGeneratedSite(server, 160);
        const QString start = server.baseUrl() + QStringLiteral("/");
        const RunRecord single = runCrawl(start, {1, 30, true});
        QCOMPARE(single.messages, QStringList{QStringLiteral("analyze finished")});
        QVERIFY(single.rows.size() > 100);
        QVERIFY(!single.broken.isEmpty());
        const RunRecord parallel = runCrawl(start, {16, 30, true});
        const RunRecord uncached = runCrawl(start, {4, 30, false});
        QCOMPARE(parallel.rows, single.rows);
        QCOMPARE(parallel.broken, single.broken);
        QCOMPARE(parallel.messages, single.messages);
        QCOMPARE(uncached.rows, single.rows);
        QCOMPARE(uncached.broken, single.broken);
        QCOMPARE(uncached.messages, single.messages);
        QVERIFY(uncached.fetches > single.fetches);
    }

    void eachAddressFetchedOnce()
    {
        LoopbackServer server;
        qm::testing::serveGeneratedSite(server, 120);
        const RunRecord run = runCrawl(server.baseUrl() + QStringLiteral("/"), {8, 30, true});
        QCOMPARE(run.messages, QStringList{QStringLiteral("analyze finished")});
        const QStringList log = server.requestLog();
        QCOMPARE(QSet<QString>(log.begin(), log.end()).size(), log.size());
    }

    void stopKeepsTheRowsSoFar()
    {
        LoopbackServer server;
        qm::testing::serveGeneratedSite(server, 400);
        MetaTagStore store;
        SiteCrawl crawl(store);
        QSignalSpy finished(&crawl, &SiteCrawl::finished);
        QSignalSpy messages(&crawl, &SiteCrawl::message);
        SiteRows seen;
        connect(&crawl, &SiteCrawl::rowsAdded, this, [&](const SiteRows &rows) {
            seen += rows;
            if (seen.size() > 20)
                crawl.stop();
        });
        crawl.start(server.baseUrl());
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(crawl.outcome(), SiteCrawl::Outcome::Stopped);
        QVERIFY(!crawl.isRunning());
        QCOMPARE(crawl.rows(), seen);
        QCOMPARE(messages.size(), 0);
        // Replies still on their way change nothing.
        const int hitsAtStop = server.totalHits();
        QTest::qWait(200);
        QCOMPARE(crawl.rows(), seen);
        QCOMPARE(finished.size(), 1);
        QVERIFY(server.totalHits() <= hitsAtStop + 32);
    }

    void secondRunShowsOnlyItsOwnSite()
    {
        LoopbackServer first;
        serveSmallSite(first);
        LoopbackServer second;
        second.routeHtml(QStringLiteral("/"),
                         sitePage(QStringLiteral("Other"), {}, {QStringLiteral("o.html")}));
        second.routeHtml(QStringLiteral("/o.html"), sitePage(QStringLiteral("O"), {}, {}));
        MetaTagStore store;
        SiteCrawl crawl(store);
        QSignalSpy finished(&crawl, &SiteCrawl::finished);
        crawl.start(first.baseUrl());
        QVERIFY(finished.wait(30000));
        crawl.start(second.baseUrl());
        QVERIFY(finished.wait(30000));
        const QString h = second.baseUrl();
        QCOMPARE(crawl.rows(), (SiteRows{row(QStringLiteral("Title"), QStringLiteral("Other"),
                                             h + QStringLiteral("/")),
                                         row(QStringLiteral("Title"), QStringLiteral("O"),
                                             h + QStringLiteral("/o.html")),
                                         SiteRow::separator(QStringLiteral("Second Level")),
                                         SiteRow::separator(QStringLiteral("Third Level")),
                                         SiteRow::separator(QStringLiteral("Quarter Level"))}));
        QVERIFY(crawl.brokenLinks().isEmpty());
        QCOMPARE(store.siteTags().size(), 2);
    }

    // A polite run: its own pace, name and robots.txt, nothing else changed.
    RunRecord runPolite(const QString &start,
                        const std::optional<qm::web::PolitenessSettings> &polite, int parallel = 4)
    {
        MetaTagStore store;
        SiteCrawl crawl(store);
        crawl.setOptions({parallel, 30, true, true});
        crawl.setPoliteness(polite);
        RunRecord record;
        connect(&crawl, &SiteCrawl::message,
                [&](const QString &text, SiteCrawl::MessageKind) { record.messages += text; });
        QSignalSpy finished(&crawl, &SiteCrawl::finished);
        crawl.start(start);
        if (!finished.wait(60000))
            qFatal("polite crawl of %s never finished", qPrintable(start));
        record.rows = crawl.rows();
        record.broken = crawl.brokenLinks();
        record.outcome = crawl.outcome();
        record.fetches = crawl.fetchCount();
        return record;
    }

    static qm::web::PolitenessSettings politeness()
    {
        qm::web::PolitenessSettings settings;
        settings.userAgent = QStringLiteral("Quillomat/1.2.3 (+http://www.vandrel.example/)");
        return settings;
    }

    // On a site without robots.txt the rows, broken links and messages are those of a plain
    // run; one more request is made, for robots.txt, and every request names the program.
    void politeRunWithoutRobotsTxtListsTheSame_data()
    {
        QTest::addColumn<int>("parallel");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("eight at a time") << 8;
    }
    void politeRunWithoutRobotsTxtListsTheSame()
    {
        QFETCH(int, parallel);
        LoopbackServer server;
        serveSmallSite(server);
        const QString start = server.url(QStringLiteral("/"));
        const RunRecord plain = runPolite(start, std::nullopt, parallel);
        const int plainHits = server.totalHits();
        const RunRecord polite = runPolite(start, politeness(), parallel);
        QCOMPARE(polite.rows, plain.rows);
        QCOMPARE(polite.broken, plain.broken);
        QCOMPARE(polite.messages, plain.messages);
        QCOMPARE(polite.fetches, plain.fetches + 1);
        QCOMPARE(server.totalHits() - plainHits, plainHits + 1);
        const auto received = server.receivedRequests().mid(plainHits);
        QCOMPARE(received.constFirst().target, QStringLiteral("/robots.txt"));
        for (const auto &request : received)
            QCOMPARE(request.userAgent,
                     QByteArray("Quillomat/1.2.3 (+http://www.vandrel.example/)"));
    }

    // Pages robots.txt disallows are never requested, at the first level or deeper, and the
    // run goes on past them.
    void politeRunNeverRequestsDisallowedPages()
    {
        LoopbackServer server;
        serveSmallSite(server);
        ScriptedReply robots = ScriptedReply::html("User-agent: *\nDisallow: /a.html\n"
                                                   "Disallow: /dir/b2\n");
        robots.contentType = "text/plain";
        server.route(QStringLiteral("/robots.txt"), robots);
        const QString h = server.baseUrl();
        const RunRecord polite = runPolite(h + QStringLiteral("/"), politeness());
        QCOMPARE(polite.outcome, SiteCrawl::Outcome::Finished);
        QCOMPARE(polite.messages, QStringList{QStringLiteral("analyze finished")});
        QCOMPARE(server.hits(QStringLiteral("/a.html")), 0);
        QCOMPARE(server.hits(QStringLiteral("/dir/b2.html")), 0);
        QCOMPARE(server.hits(QStringLiteral("/robots.txt")), 1);
        for (const SiteRow &listed : polite.rows) {
            QVERIFY(listed.url != h + QStringLiteral("/a.html"));
            QVERIFY(listed.url != h + QStringLiteral("/dir/b2.html"));
        }
        QVERIFY(polite.rows.contains(
            row(QStringLiteral("Title"), QStringLiteral("B"), h + QStringLiteral("/dir/b.html"))));
        QCOMPARE(polite.broken, QStringList{h + QStringLiteral("/missing.html")});
    }

    // A page answered 429 with Retry-After: 1 is asked again a second later and listed.
    void politeRunWaitsOutTooManyRequests()
    {
        LoopbackServer server;
        serveSmallSite(server);
        std::atomic<int> asked = 0;
        server.setFallback([&asked](const std::string &path, ScriptedReply &reply) {
            if (path != "/busy.html")
                return false;
            if (asked++ == 0) {
                reply = ScriptedReply::html("<title>Slow down</title>", 429);
                reply.headers.append(std::pair<QByteArray, QByteArray>("Retry-After", "1"));
            } else {
                reply = ScriptedReply::html(sitePage(QStringLiteral("Busy"), {}, {}));
            }
            return true;
        });
        server.routeHtml(QStringLiteral("/"),
                         sitePage(QStringLiteral("Home"), {}, {QStringLiteral("busy.html")}));
        const QString h = server.baseUrl();
        const RunRecord polite = runPolite(h + QStringLiteral("/"), politeness());
        QCOMPARE(polite.outcome, SiteCrawl::Outcome::Finished);
        QVERIFY(polite.rows.contains(row(QStringLiteral("Title"), QStringLiteral("Busy"),
                                         h + QStringLiteral("/busy.html"))));
        QList<qint64> busy;
        for (const auto &request : server.receivedRequests()) {
            if (request.target == QStringLiteral("/busy.html"))
                busy.append(request.arrivedMs);
        }
        QCOMPARE(busy.size(), 2);
        QVERIFY(busy.at(1) - busy.at(0) >= 1000);
    }
};

QTEST_GUILESS_MAIN(TestSiteCrawl)
#include "test_sitecrawl.moc"
