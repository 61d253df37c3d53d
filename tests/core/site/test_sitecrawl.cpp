/*
 * Tests a site crawl job against a local loopback HTTP server whose pages, status codes,
 * redirects, delays and dropped connections are scripted per test. Each run starts a SiteCrawl
 * over a MetaTagStore, waits for its finished signal, and compares the rows, broken links,
 * problems and messages it reported with hand-worked lists. runCrawl gathers what the job's
 * signals emitted into a RunRecord and also checks that the job's own accessors hold the same
 * data. The cases cover how deep the crawl goes, classic versus standard link reading, cache and
 * parallelism giving identical runs, one request per resource despite other spellings and
 * redirects, failures, stopping, a page limit, and a polite mode that uses robots.txt, a user
 * agent and Retry-After.
 */
#include "site/sitecrawl.h"
#include "sitefixture.h"
#include "support/loopbackserver.h"
#include "web/metatagstore.h"
#include "web/resourcekey.h"

#include <QUrl>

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
    // Every rowsAdded batch appended in emission order, separators included.
    SiteRows rows;
    // Broken links from every brokenLinksAdded batch, in emission order.
    QStringList broken;
    // Message texts only; the message kind is dropped.
    QStringList messages;
    // One entry per finished emission holding its stopped flag, so a second emission or a missing
    // one shows in comparisons against a one-element list.
    QList<bool> finished;
    // Stays Running until read back from the job after it finishes.
    SiteCrawl::Outcome outcome = SiteCrawl::Outcome::Running;
    // Problems from every problemsAdded batch; each carries the failing address, the page that
    // linked it, a status, a text and an error kind.
    SiteProblems problems;
    // The job's fetchCount, which tests compare with what the server saw.
    int fetches = 0;
};

// Runs one crawl to the end on the given store and returns what its signals reported. The signals
// are connected before start so no early batch is lost. The lambdas capture the record by
// reference, and both the record and the crawl live in this scope, so nothing fires into them
// after return. A run that never finishes ends the whole test program through qFatal instead of
// failing one case.
RunRecord runCrawl(const QString &start, const SiteCrawlOptions &options, MetaTagStore &store)
{
    // The store is shared with the caller, so tags harvested before or during the run stay visible
    // to it afterwards.
    SiteCrawl crawl(store);
    crawl.setOptions(options);
    RunRecord record;
    QObject::connect(&crawl, &SiteCrawl::rowsAdded,
                     [&](const SiteRows &rows) { record.rows += rows; });
    QObject::connect(&crawl, &SiteCrawl::brokenLinksAdded,
                     [&](const QStringList &links) { record.broken += links; });
    QObject::connect(&crawl, &SiteCrawl::problemsAdded,
                     [&](const SiteProblems &problems) { record.problems += problems; });
    QObject::connect(&crawl, &SiteCrawl::message,
                     [&](const QString &text, SiteCrawl::MessageKind) { record.messages += text; });
    QObject::connect(&crawl, &SiteCrawl::finished,
                     [&](bool stopped) { record.finished += stopped; });
    crawl.start(start);
    // qWaitFor keeps the event loop turning, which the crawl needs to progress, for up to 120
    // seconds.
    if (!QTest::qWaitFor([&] { return !record.finished.isEmpty(); }, 120000))
        qFatal("crawl of %s never finished", qPrintable(start));
    // What the job keeps is what it sent (rows only when told to keep them).
    const SiteRows kept = options.keepRows ? record.rows : SiteRows();
    // The job's accessors must match the signalled data exactly, rows and order included; a
    // mismatch is treated as fatal, like a hang.
    if (crawl.rows() != kept || crawl.brokenLinks() != record.broken ||
        crawl.problems() != record.problems)
        qFatal("crawl kept other rows than it reported");
    // Outcome and fetch count are read only after finished, so they describe the complete run.
    record.outcome = crawl.outcome();
    record.fetches = crawl.fetchCount();
    return record;
}

// Gives each run a fresh store, so tags from an earlier run cannot change what this one lists.
RunRecord runCrawl(const QString &start, const SiteCrawlOptions &options = {})
{
    MetaTagStore store;
    return runCrawl(start, options, store);
}

// Builds an expected row with fields in name, content, url order.
SiteRow row(const QString &name, const QString &content, const QString &url)
{
    return {name, content, url};
}

// Serves pages as a web server does: the request path is read with its dot segments removed,
// so every spelling of a page gets the same page.
void serveNormalisedPaths(LoopbackServer &server, const QHash<QString, ScriptedReply> &pages)
{
    // The lambda holds its own copy of the page table, so it stays valid after the caller's hash
    // is gone. Returning false declines a path it does not know.
    server.setFallback([pages](const std::string &path, ScriptedReply &reply) {
        // The request path is prefixed with a placeholder host to make a URL for resourceKey, and
        // the key's path is looked up. For example "/docs/c/../b.html" is looked up as
        // "/docs/b.html".
        const QString key =
            qm::web::resourceKey(QStringLiteral("http://x") + QString::fromStdString(path));
        const auto found = pages.constFind(QUrl(key).path());
        if (found == pages.cend())
            return false;
        reply = *found;
        return true;
    });
}

// The request paths of a run as resources.
QStringList requestedResources(const LoopbackServer &server)
{
    // Keys each logged request under the same placeholder host, so two spellings of one resource
    // compare equal while log order and duplicates are kept.
    QStringList resources;
    for (const QString &target : server.requestLog())
        resources.append(qm::web::resourceKey(QStringLiteral("http://x") + target));
    return resources;
}

} // namespace

// Qt test object: each private slot is one case, and a slot with a _data twin runs once per data
// row.
class TestSiteCrawl : public QObject
{
    Q_OBJECT

    // A small site whose rows are worked out by hand, four levels deep.
    void serveSmallSite(LoopbackServer &server)
    {
        // The root links two local pages, a 404 page and a page on another host; the other host's
        // page never appears in the expected rows.
        server.routeHtml(QStringLiteral("/"),
                         sitePage(QStringLiteral("Home"),
                                  {{QStringLiteral("description"), QStringLiteral("Welcome")}},
                                  {QStringLiteral("a.html"), QStringLiteral("dir/b.html"),
                                   QStringLiteral("missing.html"),
                                   QStringLiteral("http://elsewhere.example/x.html")}));
        // a.html links itself as well as c.html; the expected rows list it only once.
        server.routeHtml(QStringLiteral("/a.html"),
                         sitePage(QStringLiteral("A"), {},
                                  {QStringLiteral("c.html"), QStringLiteral("a.html")}));
        // Its "dir/b2.html" link is expected at /dir/b2.html, not under /dir/dir/, because links
        // are joined to the root; its x.txt link is neither listed nor reported broken.
        server.routeHtml(QStringLiteral("/dir/b.html"),
                         sitePage(QStringLiteral("B"),
                                  {{QStringLiteral("keywords"), QStringLiteral("bee")}},
                                  {QStringLiteral("dir/b2.html"), QStringLiteral("x.txt")}));
        // A 404 answer titled "404 Not Found" with a robots tag: the expected rows keep its robots
        // row but no Title row, and it is the run's only broken link.
        server.routeHtml(QStringLiteral("/missing.html"),
                         sitePage(QStringLiteral("404 Not Found"),
                                  {{QStringLiteral("robots"), QStringLiteral("noindex")}}, {}),
                         404);
        server.routeHtml(QStringLiteral("/c.html"),
                         sitePage(QStringLiteral("C"), {}, {QStringLiteral("d.html")}));
        server.routeHtml(QStringLiteral("/dir/b2.html"), sitePage(QStringLiteral("B2"), {}, {}));
        server.routeHtml(QStringLiteral("/d.html"),
                         sitePage(QStringLiteral("D"), {}, {QStringLiteral("e.html")}));
        // e.html is the last page listed; its link to f.html would be a fifth level.
        server.routeHtml(QStringLiteral("/e.html"),
                         sitePage(QStringLiteral("E"), {}, {QStringLiteral("f.html")}));
        server.routeHtml(QStringLiteral("/f.html"), sitePage(QStringLiteral("F"), {}, {}));
    }

    // Expected rows for serveSmallSite under base address h. The root and its direct links share
    // the first block, then come the "Second Level", "Third Level" and "Quarter Level" separators.
    // Within a page, meta rows precede its Title row. Thirteen entries: ten page rows and three
    // separators.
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

    // A run that met redirects against one that simply followed them: the same list, the
    // target listed, each resource asked for once.
    static void checkRedirectRun(const RunRecord &run, const RunRecord &followed,
                                 const QStringList &requests, const QString &targetListedAs,
                                 const QString &h)
    {
        // Rows, broken links and problems must equal those of the reference run that fetched again
        // on every visit.
        QCOMPARE(run.rows, followed.rows);
        QCOMPARE(run.broken, followed.broken);
        QCOMPARE(run.problems, followed.problems);
        // Exactly one message, so no failure message appeared along the way.
        QCOMPARE(run.messages, QStringList{QStringLiteral("analyze finished")});
        // The target's page, listed under the redirect's address (classic) or its own.
        QVERIFY(run.rows.contains(
            row(QStringLiteral("Title"), QStringLiteral("Target"), targetListedAs)));
        QVERIFY(run.rows.contains(row(QStringLiteral("Title"), QStringLiteral("Deep"),
                                      h + QStringLiteral("/deep.html"))));
        // No request target was sent twice in this run.
        QCOMPARE(QSet<QString>(requests.begin(), requests.end()).size(), requests.size());
        QVERIFY(requests.contains(QStringLiteral("/target.html")));
        // The job's fetch count equals the number of requests the server logged for the run.
        QCOMPARE(run.fetches, requests.size());
    }

private slots:
    // Registers the row list type so QSignalSpy and queued signals can carry it as an argument.
    void initTestCase() { qRegisterMetaType<qm::site::SiteRows>(); }

    // Three option sets: the cache with one request at a time, the cache with sixteen, and no
    // cache with four. Each should give the same rows.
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
        // The rows must match the hand-worked list exactly, order included, whatever the
        // parallelism.
        QCOMPARE(run.rows, smallSiteRows(h));
        QCOMPARE(run.broken, QStringList{h + QStringLiteral("/missing.html")});
        QCOMPARE(run.messages, QStringList{QStringLiteral("analyze finished")});
        // A single finished emission with stopped false.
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
        // The job's own count of fetches equals every request the server received.
        QCOMPARE(run.fetches, server.totalHits());
    }

    // Starting on a page below the root: the first rows still belong to the root, and the start
    // page's links decide what follows.
    void startPageAndRoot()
    {
        LoopbackServer server;
        serveSmallSite(server);
        // The start page links dir/b.html and an absolute /x.html.
        server.routeHtml(QStringLiteral("/dir/start.html"),
                         sitePage(QStringLiteral("Start"), {},
                                  {QStringLiteral("dir/b.html"), QStringLiteral("/x.html")}));
        server.routeHtml(QStringLiteral("/./"), sitePage(QStringLiteral("Dot"), {}, {}));
        const QString h = server.baseUrl();
        // Started from /dir/start.html rather than the root.
        const RunRecord run = runCrawl(h + QStringLiteral("/dir/start.html"));
        // Links resolved against the root; the first block belongs to the root page.
        QCOMPARE(run.rows.mid(0, 2),
                 (SiteRows{row(QStringLiteral("description"), QStringLiteral("Welcome"),
                               h + QStringLiteral("/")),
                           row(QStringLiteral("Title"), QStringLiteral("Home"),
                               h + QStringLiteral("/"))}));
        // The third row is the keywords row of dir/b.html, the start page's first link joined to
        // the root rather than to /dir/. So a.html, the root's first link, is not what comes next.
        QCOMPARE(run.rows.at(2), row(QStringLiteral("keywords"), QStringLiteral("bee"),
                                     h + QStringLiteral("/dir/b.html")));
        QVERIFY(run.rows.contains(row(QStringLiteral("Title"), QStringLiteral("B2"),
                                      h + QStringLiteral("/dir/b2.html"))));
        QCOMPARE(run.messages, QStringList{QStringLiteral("analyze finished")});
    }

    // Each row gives a start string, the root page's body, whether /a.html breaks, the expected
    // messages and the expected row count.
    void failures_data()
    {
        QTest::addColumn<QString>("start");       // %1 stands for the server's address
        QTest::addColumn<QByteArray>("rootPage"); // what "/" answers
        QTest::addColumn<bool>("breakLevelOne");  // /a.html drops its connection
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("rows");
        // A root titled Home, with no meta tags, linking a.html and b.html; listed, it gives a
        // single Title row.
        const QByteArray twoLinks = sitePage(QStringLiteral("Home"), {},
                                             {QStringLiteral("a.html"), QStringLiteral("b.html")});
        const QString notFound = QStringLiteral("Site URL does not exist");
        // A null start string is the only row whose message differs from the not-found one.
        QTest::newRow("empty box") << QString() << twoLinks << false
                                   << QStringList{QStringLiteral("A URL must enter")} << 0;
        QTest::newRow("blanks only")
            << QStringLiteral("   ") << twoLinks << false << QStringList{notFound} << 0;
        // Nothing listens on port 1 of the loopback address, so the start page cannot be fetched.
        QTest::newRow("start page cannot be fetched")
            << QStringLiteral("http://127.0.0.1:1/") << twoLinks << false << QStringList{notFound}
            << 0;
        // A start page that loads but has no links gives two messages and no rows.
        QTest::newRow("start page without links")
            << QStringLiteral("%1/") << sitePage(QStringLiteral("Home"), {}, {}) << false
            << QStringList{notFound, QStringLiteral("URL does not exist")} << 0;
        // a.html drops its connection; the root's one row stays and the not-found message follows.
        QTest::newRow("level-one page fails: rows so far stay")
            << QStringLiteral("%1/") << twoLinks << true << QStringList{notFound} << 1;
        // A raw root with no title, linking an empty page and an unrouted one: nothing at level
        // one yields a row.
        QTest::newRow("nothing listed at level one")
            << QStringLiteral("%1/")
            << QByteArray("<a href=\"a.html\">a</a><a href=\"gone.html\">b</a>") << false
            << QStringList{notFound} << 0;
        // The surrounding blanks are trimmed before use. The five rows are the Home and B titles,
        // because the empty a.html gives none, plus the three level separators.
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
        // When breaking, a.html sends 2000 bytes of filler but drops after 10; otherwise it sends
        // an empty body and dropAfterBytes stays -1.
        ScriptedReply a = ScriptedReply::html(breakLevelOne ? QByteArray(2000, 'x') : QByteArray());
        a.dropAfterBytes = breakLevelOne ? 10 : -1;
        server.route(QStringLiteral("/a.html"), a);
        server.routeHtml(QStringLiteral("/b.html"), sitePage(QStringLiteral("B"), {}, {}));
        // "%1" is replaced with the server address only when present, so the empty, blank and
        // port-1 rows pass through unchanged.
        const RunRecord run =
            runCrawl(start.contains(QLatin1String("%1")) ? start.arg(server.baseUrl()) : start);
        QCOMPARE(run.messages, messages);
        QCOMPARE(run.rows.size(), rows);
        QCOMPARE(run.finished, QList<bool>{false});
        // Only the last data row expects five rows; there the separators are checked to follow the
        // two page rows.
        if (rows == 5) {
            QCOMPARE(run.rows.mid(2),
                     (SiteRows{SiteRow::separator(QStringLiteral("Second Level")),
                               SiteRow::separator(QStringLiteral("Third Level")),
                               SiteRow::separator(QStringLiteral("Quarter Level"))}));
        }
    }

    // A page that breaks below the first level is skipped, along with what only it leads to, and
    // the run still finishes normally.
    void deeperFailuresArePassedOver()
    {
        LoopbackServer server;
        serveSmallSite(server);
        // c.html sends 4000 bytes but drops after 100, so its title is never read.
        ScriptedReply broken = ScriptedReply::html(QByteArray(4000, 'x'));
        broken.dropAfterBytes = 100;
        server.route(QStringLiteral("/c.html"), broken);
        const QString h = server.baseUrl();
        const RunRecord run = runCrawl(h);
        QCOMPARE(run.messages, QStringList{QStringLiteral("analyze finished")});
        QVERIFY(!run.rows.contains(
            row(QStringLiteral("Title"), QStringLiteral("C"), h + QStringLiteral("/c.html"))));
        // d.html is reached only through c.html, so it is missing too.
        QVERIFY(!run.rows.contains(
            row(QStringLiteral("Title"), QStringLiteral("D"), h + QStringLiteral("/d.html"))));
        // The sibling branch through dir/b.html is still crawled to its second level.
        QVERIFY(run.rows.contains(row(QStringLiteral("Title"), QStringLiteral("B2"),
                                      h + QStringLiteral("/dir/b2.html"))));
    }

    // The root is listed even when its title begins with "404". a.html, whose title begins with
    // "400", loses its Title row but keeps its author row and is reported broken.
    void rootIsNeverTestedForBrokenTitle()
    {
        LoopbackServer server;
        server.routeHtml(QStringLiteral("/"),
                         sitePage(QStringLiteral("404 Home"), {}, {QStringLiteral("a.html")}));
        server.routeHtml(QStringLiteral("/a.html"),
                         sitePage(QStringLiteral("400 Bad"),
                                  {{QStringLiteral("author"), QStringLiteral("Al")}}, {}));
        const QString h = server.baseUrl();
        // The root block is just the root's Title row; the next row is a.html's author row, since
        // no Title row is kept for it.
        const RunRecord run = runCrawl(h + QStringLiteral("/"));
        QCOMPARE(run.rows.mid(0, 2),
                 (SiteRows{row(QStringLiteral("Title"), QStringLiteral("404 Home"),
                               h + QStringLiteral("/")),
                           row(QStringLiteral("author"), QStringLiteral("Al"),
                               h + QStringLiteral("/a.html"))}));
        QCOMPARE(run.broken, QStringList{h + QStringLiteral("/a.html")});
    }

    // A tag harvested earlier on another address, with different case, keeps the root's
    // description out of the rows.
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
        // The thirteen small-site rows lose the description, leaving twelve; 12 - 3 separators + 1
        // for the 404 page's title gives 10 tags in the store.
        QCOMPARE(store.siteTags().size(), run.rows.size() - 3 + 1); // + the 404 title, - separators
    }

    // A generated site crawled three ways: cache with one request at a time, cache with sixteen,
    // and no cache with four. All must list the same.
    void parallelAndCacheGiveTheSameRun()
    {
        LoopbackServer server;
        qm::testing::serveGeneratedSite(server, 160);
        const QString start = server.baseUrl() + QStringLiteral("/");
        const RunRecord single = runCrawl(start, {1, 30, true});
        QCOMPARE(single.messages, QStringList{QStringLiteral("analyze finished")});
        // A sanity floor, so the equality checks below compare a real crawl rather than two empty
        // ones.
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
        // Without the cache the same list costs more fetches.
        QVERIFY(uncached.fetches > single.fetches);
    }

    // With the cache and eight parallel requests, every logged target is distinct.
    void eachAddressFetchedOnce()
    {
        LoopbackServer server;
        qm::testing::serveGeneratedSite(server, 120);
        const RunRecord run = runCrawl(server.baseUrl() + QStringLiteral("/"), {8, 30, true});
        QCOMPARE(run.messages, QStringList{QStringLiteral("analyze finished")});
        const QStringList log = server.requestLog();
        QCOMPARE(QSet<QString>(log.begin(), log.end()).size(), log.size());
    }

    // The same pages under many spellings: rows under every spelling, as when each visit
    // fetches again, but each page asked of the server once.
    void eachResourceFetchedOnce_data()
    {
        QTest::addColumn<int>("parallel");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("sixteen at once") << 16;
    }
    // Each page is reachable under several spellings: relative, with dot segments, and through an
    // upper-case scheme with the port. The server answers every spelling of a page with the same
    // page.
    void eachResourceFetchedOnce()
    {
        QFETCH(int, parallel);
        LoopbackServer server;
        const QString h = server.baseUrl();
        // The same host and port as h, spelled with an upper-case scheme.
        const QString upper = QStringLiteral("HTTP://127.0.0.1:%1").arg(server.port());
        serveNormalisedPaths(
            server,
            {{QStringLiteral("/"),
              ScriptedReply::html(
                  sitePage(QStringLiteral("Home"), {},
                           {QStringLiteral("a.html"), QStringLiteral("docs/b.html"),
                            QStringLiteral("docs/../a.html"),
                            upper + QStringLiteral("/./docs/b.html"), QStringLiteral("docs/c/")}))},
             {QStringLiteral("/a.html"),
              ScriptedReply::html(
                  sitePage(QStringLiteral("A"), {},
                           {QStringLiteral("docs/b.html"), QStringLiteral("./docs/./b.html"),
                            QStringLiteral("docs/c/../b.html")}))},
             {QStringLiteral("/docs/b.html"),
              ScriptedReply::html(
                  sitePage(QStringLiteral("B"), {{QStringLiteral("keywords"), QStringLiteral("k")}},
                           {QStringLiteral("../a.html"), QStringLiteral("c/d.html"),
                            QStringLiteral("./c/d.html"), QStringLiteral("gone.html")}))},
             {QStringLiteral("/docs/c/"),
              ScriptedReply::html(sitePage(QStringLiteral("C"), {}, {QStringLiteral("d.html")}))},
             {QStringLiteral("/docs/c/d.html"),
              ScriptedReply::html(
                  sitePage(QStringLiteral("D"), {}, {QStringLiteral("../b.html")}))},
             {QStringLiteral("/docs/gone.html"),
              ScriptedReply::html(sitePage(QStringLiteral("Gone"), {}, {}), 404)}});
        // The reference run: no cache, one request at a time, so it refetches every spelling.
        const RunRecord uncached = runCrawl(h + QStringLiteral("/"), {1, 30, false});
        const QStringList uncachedRequests = requestedResources(server);
        // The log grows across both runs, so its size here marks where the cached run's requests
        // begin.
        const int before = server.requestLog().size();
        const RunRecord cached = runCrawl(h + QStringLiteral("/"), {parallel, 30, true});
        const QStringList requests = requestedResources(server).mid(before);

        // The cached run lists exactly what the refetching run lists, under the same spellings.
        QCOMPARE(cached.rows, uncached.rows);
        QCOMPARE(cached.broken, uncached.broken);
        QCOMPARE(cached.messages, QStringList{QStringLiteral("analyze finished")});
        QCOMPARE(cached.problems, uncached.problems);
        // Rows keep the spellings the rules produce.
        QVERIFY(cached.rows.contains(row(QStringLiteral("Title"), QStringLiteral("A"),
                                         h + QStringLiteral("/docs/../a.html"))));
        QVERIFY(cached.rows.contains(row(QStringLiteral("Title"), QStringLiteral("B"),
                                         upper + QStringLiteral("/./docs/b.html"))));
        // The reference run did ask the server for some resource more than once, so the cached
        // run's single requests are a real difference.
        QVERIFY(uncachedRequests.size() >
                QSet<QString>(uncachedRequests.begin(), uncachedRequests.end()).size());
        QCOMPARE(QSet<QString>(requests.begin(), requests.end()).size(), requests.size());
        // The fetch count equals the cached run's requests, every one a distinct resource.
        QCOMPARE(cached.fetches, requests.size());
        QVERIFY(!cached.problems.isEmpty());
        // The 404 page is named with the page that linked it, its status and the status text.
        QCOMPARE(cached.problems.first(), (SiteProblem{h + QStringLiteral("/docs/gone.html"),
                                                       h + QStringLiteral("/docs/b.html"), 404,
                                                       QStringLiteral("404 Not Found")}));
    }

    // Pages that fail or answer 400 and more are named once, with the page that linked
    // them, whatever their title; the rows stay as the classic rules list them.
    void problemsAreNamed_data()
    {
        QTest::addColumn<int>("parallel");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("sixteen at once") << 16;
    }
    // The root and a.html both link plain404.html, which is named only once, with the root. A 500
    // page and a cut connection are named with a.html.
    void problemsAreNamed()
    {
        QFETCH(int, parallel);
        LoopbackServer server;
        const QString h = server.baseUrl();
        server.routeHtml(QStringLiteral("/"),
                         sitePage(QStringLiteral("Home"), {},
                                  {QStringLiteral("a.html"), QStringLiteral("plain404.html"),
                                   QStringLiteral("titled404.html")}));
        server.routeHtml(QStringLiteral("/a.html"),
                         sitePage(QStringLiteral("A"), {},
                                  {QStringLiteral("error.html"), QStringLiteral("cut.html"),
                                   QStringLiteral("plain404.html")}));
        // A 404 answer whose title does not look like an error page.
        server.routeHtml(QStringLiteral("/plain404.html"),
                         sitePage(QStringLiteral("Nothing here"), {}, {}), 404);
        server.routeHtml(QStringLiteral("/titled404.html"),
                         sitePage(QStringLiteral("404 Not Found"), {}, {}), 404);
        server.routeHtml(QStringLiteral("/error.html"), sitePage(QStringLiteral("Oops"), {}, {}),
                         500);
        // Drops after 100 of 4000 bytes while the status line read 200, so its problem carries 200
        // and a connection text.
        ScriptedReply cut = ScriptedReply::html(QByteArray(4000, 'x'));
        cut.dropAfterBytes = 100;
        server.route(QStringLiteral("/cut.html"), cut);
        const RunRecord run = runCrawl(h + QStringLiteral("/"), {parallel, 30, true});
        QCOMPARE(run.messages, QStringList{QStringLiteral("analyze finished")});
        // A 404 page without a 404 title is listed as the classic rules list it.
        QVERIFY(run.rows.contains(row(QStringLiteral("Title"), QStringLiteral("Nothing here"),
                                      h + QStringLiteral("/plain404.html"))));
        // Only the 404 page whose title says so counts as broken; the 500 page and the cut page
        // are problems but not broken links.
        QCOMPARE(run.broken, QStringList{h + QStringLiteral("/titled404.html")});
        const QString start = h + QStringLiteral("/");
        const QString a = h + QStringLiteral("/a.html");
        QCOMPARE(run.problems, (SiteProblems{{h + QStringLiteral("/plain404.html"), start, 404,
                                              QStringLiteral("404 Not Found")},
                                             {h + QStringLiteral("/titled404.html"), start, 404,
                                              QStringLiteral("404 Not Found")},
                                             {h + QStringLiteral("/error.html"), a, 500,
                                              QStringLiteral("500 Internal Server Error")},
                                             {h + QStringLiteral("/cut.html"), a, 200,
                                              QStringLiteral("connection closed")}}));
        // Each problem carries its kind, which callers decide on rather than on its words.
        QList<qm::web::FetchError> kinds;
        // Collects the error kind of each problem, in the same order as the list above.
        for (const SiteProblem &problem : run.problems)
            kinds.append(problem.error);
        QCOMPARE(kinds, (QList<qm::web::FetchError>{
                            qm::web::kHttpErrorStatus, qm::web::kHttpErrorStatus,
                            qm::web::kHttpErrorStatus, qm::web::kConnectionClosed}));
    }

    // A start address that refuses connections becomes the run's only problem. Nothing linked it,
    // so the referrer is empty and the status is 0.
    void startPageThatFailsIsAProblem()
    {
        const RunRecord run = runCrawl(QStringLiteral("http://127.0.0.1:1/"));
        QCOMPARE(run.messages, QStringList{QStringLiteral("Site URL does not exist")});
        QCOMPARE(run.problems, (SiteProblems{{QStringLiteral("http://127.0.0.1:1/"), QString(), 0,
                                              QStringLiteral("connection refused")}}));
        QCOMPARE(run.problems.constFirst().error, qm::web::kConnectionFailed);
    }

    // One site with every kind of link, read in both modes.
    void serveMixedSite(LoopbackServer &server)
    {
        // The start page sits in /start/ and links in every way an HTML page can: absolute path,
        // ./ and ../, a fragment, a query, single quotes, no quotes, two redirects, a 404, a 500,
        // a PDF and non-http schemes. Its title and description carry character entities.
        server.routeHtml(
            QStringLiteral("/start/index.html"),
            "<html><head><title>Start &amp; Home</title>\n"
            "<meta name=\"description\" content=\"Caf&eacute; &amp; Bar &#8212;\">\n"
            "</head><body>\n"
            "<a href=\"/about.html\">a</a> <a href=\"./local.html\">b</a>\n"
            "<a href=\"../up.html\">c</a> <a href=\"local.html#part\">d</a>\n"
            "<a href=\"list.html?page=2\">e</a> <a href='single.html'>f</a>\n"
            "<a href=bare.html>g</a> <a href=\"moved.html\">h</a> <a href=\"jump.html\">i</a>\n"
            "<a href=\"missing.html\">j</a> <a href=\"error.html\">k</a>\n"
            "<a href=\"doc.pdf\">l</a> <a href=\"mailto:x@example.com\">m</a>\n"
            "<a href=\"javascript:void(0)\">n</a> <a href=\"file:///etc/passwd\">o</a>\n"
            "<a href=\"http://other.example/x.html\">p</a> <a href=\"tel:123\">q</a>\n"
            "<a href=\"data:text/html,hi\">r</a>\n"
            "</body></html>\n");
        // About links back to the start page and to /up.html, both already met at the first level.
        server.routeHtml(
            QStringLiteral("/about.html"),
            sitePage(QStringLiteral("About"), {},
                     {QStringLiteral("start/index.html"), QStringLiteral("/up.html")}));
        // Local sets a base of /base/, so its relative link resolves to /base/inbase.html in
        // standard mode.
        server.routeHtml(QStringLiteral("/start/local.html"),
                         "<html><head><title>Local</title><base href=\"/base/\"></head>"
                         "<body><a href=\"inbase.html\">x</a></body></html>");
        server.routeHtml(QStringLiteral("/up.html"), sitePage(QStringLiteral("Up"), {}, {}));
        server.routeHtml(QStringLiteral("/start/list.html"),
                         sitePage(QStringLiteral("List"), {}, {}));
        server.routeHtml(QStringLiteral("/start/single.html"),
                         sitePage(QStringLiteral("Single"), {}, {}));
        server.routeHtml(QStringLiteral("/start/bare.html"),
                         sitePage(QStringLiteral("Bare"), {}, {}));
        // moved.html redirects to /up.html, a page already linked directly; jump.html redirects to
        // /target.html, linked nowhere else.
        server.route(QStringLiteral("/start/moved.html"), ScriptedReply::redirect("/up.html"));
        server.route(QStringLiteral("/start/jump.html"), ScriptedReply::redirect("/target.html"));
        server.routeHtml(
            QStringLiteral("/target.html"),
            sitePage(QStringLiteral("Target"), {}, {QStringLiteral("start/local.html")}));
        server.routeHtml(QStringLiteral("/start/missing.html"),
                         sitePage(QStringLiteral("Nothing here"), {}, {}), 404);
        server.routeHtml(QStringLiteral("/start/error.html"),
                         sitePage(QStringLiteral("Oops"), {}, {}), 500);
        // The body holds an anchor, but the PDF content type set below keeps it from being read as
        // a page.
        ScriptedReply pdf = ScriptedReply::html("%PDF-1.4 <a href=\"pdflink.html\">");
        pdf.contentType = "application/pdf";
        server.route(QStringLiteral("/start/doc.pdf"), pdf);
        // In Base starts a chain of single links: Deep at the third level, Deeper at the fourth,
        // and Deepest never fetched.
        server.routeHtml(QStringLiteral("/base/inbase.html"),
                         sitePage(QStringLiteral("In Base"), {}, {QStringLiteral("deep.html")}));
        server.routeHtml(QStringLiteral("/base/deep.html"),
                         sitePage(QStringLiteral("Deep"), {}, {QStringLiteral("deeper.html")}));
        server.routeHtml(QStringLiteral("/base/deeper.html"),
                         sitePage(QStringLiteral("Deeper"), {}, {QStringLiteral("deepest.html")}));
        server.routeHtml(QStringLiteral("/base/deepest.html"),
                         sitePage(QStringLiteral("Deepest"), {}, {}));
    }

    // Standard mode checked with one request at a time and with sixteen.
    void standardModeReadsLinksAsABrowserDoes_data()
    {
        QTest::addColumn<int>("parallel");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("sixteen at once") << 16;
    }
    void standardModeReadsLinksAsABrowserDoes()
    {
        QFETCH(int, parallel);
        LoopbackServer server;
        serveMixedSite(server);
        const QString h = server.baseUrl();
        SiteCrawlOptions options;
        options.parallelRequests = parallel;
        options.mode = LinkMode::Standard;
        // Standard mode reads the start page's links against its own directory, /start/.
        const RunRecord run = runCrawl(h + QStringLiteral("/start/index.html"), options);
        const QString start = h + QStringLiteral("/start/index.html");
        const auto title = [&](const char *text, const char *path) {
            return row(QStringLiteral("Title"), QString::fromUtf8(text),
                       h + QString::fromUtf8(path));
        };
        // Entities are decoded, and the query string is kept in List's address. The fragment link
        // joins local.html, moved.html adds nothing new, jump.html's target is listed under
        // /target.html, and the PDF and the non-http links add no rows.
        QCOMPARE(
            run.rows,
            (SiteRows{
                row(QStringLiteral("description"), QStringLiteral("Café & Bar —"), start),
                title("Start & Home", "/start/index.html"), title("About", "/about.html"),
                title("Local", "/start/local.html"), title("Up", "/up.html"),
                title("List", "/start/list.html?page=2"), title("Single", "/start/single.html"),
                title("Bare", "/start/bare.html"), title("Target", "/target.html"),
                SiteRow::separator(QStringLiteral("Second Level")),
                title("In Base", "/base/inbase.html"),
                SiteRow::separator(QStringLiteral("Third Level")), title("Deep", "/base/deep.html"),
                SiteRow::separator(QStringLiteral("Quarter Level")),
                title("Deeper", "/base/deeper.html")}));
        // Both error pages are broken links in standard mode, whatever their titles; their
        // problems name the start page as referrer.
        QCOMPARE(run.broken, (QStringList{h + QStringLiteral("/start/missing.html"),
                                          h + QStringLiteral("/start/error.html")}));
        QCOMPARE(run.problems, (SiteProblems{{h + QStringLiteral("/start/missing.html"), start, 404,
                                              QStringLiteral("404 Not Found")},
                                             {h + QStringLiteral("/start/error.html"), start, 500,
                                              QStringLiteral("500 Internal Server Error")}}));
        QCOMPARE(run.messages, QStringList{QStringLiteral("analyze finished")});
        // Deepest lies a fifth level down and the PDF's anchor is never followed, so neither is
        // requested.
        QCOMPARE(server.hits(QStringLiteral("/base/deepest.html")), 0);
        QCOMPARE(server.hits(QStringLiteral("/start/pdflink.html")), 0);
        // Each resource once, the pages redirects lead to included.
        for (const QString &target : server.requestLog())
            QCOMPARE(server.hits(target.section(u'?', 0, 0)), 1);
        QCOMPARE(run.fetches, server.totalHits());
    }

    // Redirects to pages met before, met later, asked for at the same time, and through a
    // second redirect: the run lists what it lists when every visit fetches again and
    // redirects are simply followed, and asks the server for each resource once.
    void redirectsAskForNothingTwice_data()
    {
        // Four cases under both modes and both parallel settings, sixteen rows in all. The
        // expected column is the address classic mode lists the target under: the first redirect
        // met.
        QTest::addColumn<bool>("standard");
        QTest::addColumn<int>("parallel");
        QTest::addColumn<QStringList>("rootLinks");
        QTest::addColumn<int>("targetDelayMs");
        QTest::addColumn<QString>("expected"); // the row under the first redirect, classic

        // The target is linked directly first, then through moved.html.
        const QStringList first{QStringLiteral("target.html"), QStringLiteral("moved.html")};
        // The redirect is met first; later.html links the target only at the second level.
        const QStringList later{QStringLiteral("moved.html"), QStringLiteral("later.html")};
        // jump.html goes through step.html to the target, which the root also links.
        const QStringList chain{QStringLiteral("jump.html"), QStringLiteral("target.html"),
                                QStringLiteral("step.html")};
        for (const bool standard : {false, true}) {
            for (const int parallel : {1, 16}) {
                const QByteArray name = QByteArray(standard ? "standard" : "classic") + ", " +
                                        QByteArray::number(parallel) + " at once, ";
                QTest::addRow("%s%s", name.constData(), "target met first")
                    << standard << parallel << first << 0 << QStringLiteral("/moved.html");
                QTest::addRow("%s%s", name.constData(), "target met later")
                    << standard << parallel << later << 0 << QStringLiteral("/moved.html");
                // The target is delayed 300 ms, so it is still on its way while the redirect's
                // reply arrives.
                QTest::addRow("%s%s", name.constData(), "target in flight at the same time")
                    << standard << parallel << first << 300 << QStringLiteral("/moved.html");
                QTest::addRow("%s%s", name.constData(), "chain of two")
                    << standard << parallel << chain << 0 << QStringLiteral("/jump.html");
            }
        }
    }
    // Each row is compared against a reference run that uses no cache and four requests, then run
    // with the cache, both keeping rows and not.
    void redirectsAskForNothingTwice()
    {
        QFETCH(bool, standard);
        QFETCH(int, parallel);
        QFETCH(QStringList, rootLinks);
        QFETCH(int, targetDelayMs);
        QFETCH(QString, expected);
        LoopbackServer server;
        server.routeHtml(QStringLiteral("/"), sitePage(QStringLiteral("Home"), {}, rootLinks));
        server.route(QStringLiteral("/moved.html"), ScriptedReply::redirect("/target.html"));
        server.route(QStringLiteral("/jump.html"), ScriptedReply::redirect("/step.html"));
        server.route(QStringLiteral("/step.html"), ScriptedReply::redirect("/target.html"));
        // Met at the second level, after the redirect has led to it.
        ScriptedReply later = ScriptedReply::html(
            sitePage(QStringLiteral("Later"), {}, {QStringLiteral("target.html")}));
        // The 200 ms delay makes later.html's link to the target arrive after the redirect has
        // already reached it.
        later.delayMs = 200;
        server.route(QStringLiteral("/later.html"), later);
        ScriptedReply target = ScriptedReply::html(
            sitePage(QStringLiteral("Target"), {{QStringLiteral("keywords"), QStringLiteral("t")}},
                     {QStringLiteral("deep.html")}));
        target.delayMs = targetDelayMs;
        server.route(QStringLiteral("/target.html"), target);
        server.routeHtml(QStringLiteral("/deep.html"), sitePage(QStringLiteral("Deep"), {}, {}));
        const QString h = server.baseUrl();
        SiteCrawlOptions options;
        options.mode = standard ? LinkMode::Standard : LinkMode::Classic;
        options.parallelRequests = 4;
        options.pageCache = false;
        // The reference run: every visit fetches again and redirects are simply followed.
        const RunRecord followed = runCrawl(h + QStringLiteral("/"), options);
        options.parallelRequests = parallel;
        options.pageCache = true;
        // Pages in memory, and pages kept out of it once used (a run that keeps no rows).
        for (const bool keepRows : {true, false}) {
            options.keepRows = keepRows;
            // Only requests made after this point belong to the run being checked.
            const int before = server.totalHits();
            const RunRecord run = runCrawl(h + QStringLiteral("/"), options);
            checkRedirectRun(run, followed, server.requestLog().mid(before),
                             h + (standard ? QStringLiteral("/target.html") : expected), h);
            // A failed comparison inside the helper returns only from the helper, so the loop
            // stops here instead of running again on a failed case.
            if (QTest::currentTestFailed())
                return;
        }
    }
    // Classic mode on the mixed site, with one request at a time and sixteen; both runs must
    // agree.
    void classicModeOnTheSameSite()
    {
        LoopbackServer server;
        serveMixedSite(server);
        const QString start = server.url(QStringLiteral("/start/index.html"));
        const RunRecord single = runCrawl(start, {1, 30, true});
        const RunRecord parallel = runCrawl(start, {16, 30, true});
        QCOMPARE(parallel.rows, single.rows);
        QCOMPARE(parallel.broken, single.broken);
        QCOMPARE(parallel.problems, single.problems);
        QCOMPARE(single.messages, QStringList{QStringLiteral("analyze finished")});
        // Links are joined to the root and read between double quotes only, and pages are
        // broken by their title alone: the server's 404 pages are caught, its root (a 404 page
        // too) is listed, as the root always is, and named as a problem.
        const QString h = server.baseUrl();
        // Only two pages are listed: the server's answer at the root and up.html, spelled as its
        // link joined to the root.
        QCOMPARE(single.rows,
                 (SiteRows{row(QStringLiteral("Title"), QStringLiteral("404 Not Found"),
                               h + QStringLiteral("/")),
                           row(QStringLiteral("Title"), QStringLiteral("Up"),
                               h + QStringLiteral("/../up.html")),
                           SiteRow::separator(QStringLiteral("Second Level")),
                           SiteRow::separator(QStringLiteral("Third Level")),
                           SiteRow::separator(QStringLiteral("Quarter Level"))}));
        // Eight broken links: the dot spellings, both redirects, both error pages and the file and
        // data links, each joined to the root with a trailing slash added.
        QCOMPARE(
            single.broken,
            (QStringList{h + QStringLiteral("/./"), h + QStringLiteral("/./local.html"),
                         h + QStringLiteral("/moved.html"), h + QStringLiteral("/jump.html"),
                         h + QStringLiteral("/missing.html"), h + QStringLiteral("/error.html"),
                         h + QStringLiteral("/file:///etc/passwd/"),
                         h + QStringLiteral("/data:text/html,hi/")}));
        QCOMPARE(single.problems.size(), 8); // "/./" is the root, named once
        // The first problem is the root, named with the start page as referrer.
        QCOMPARE(single.problems.first(), (SiteProblem{h + QStringLiteral("/"), start, 404,
                                                       QStringLiteral("404 Not Found")}));
        // Each run asks for each resource once.
        const QStringList log = server.requestLog();
        // The log holds both runs, so each target appearing exactly twice means once per run.
        for (const QString &target : log)
            QCOMPARE(log.count(target), 2);
    }

    // A standard-mode start page that is missing, a server error or not HTML ends the run at once.
    // Only the error answers become problems.
    void standardStartPageMustBeAnHtmlPage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("problems");
        QTest::newRow("missing") << QStringLiteral("/start/missing.html") << 1;
        QTest::newRow("server error") << QStringLiteral("/start/error.html") << 1;
        QTest::newRow("not html") << QStringLiteral("/start/doc.pdf") << 0;
    }
    void standardStartPageMustBeAnHtmlPage()
    {
        QFETCH(QString, path);
        QFETCH(int, problems);
        LoopbackServer server;
        serveMixedSite(server);
        SiteCrawlOptions options;
        options.mode = LinkMode::Standard;
        const RunRecord run = runCrawl(server.url(path), options);
        QCOMPARE(run.messages, QStringList{QStringLiteral("Site URL does not exist")});
        QVERIFY(run.rows.isEmpty());
        QCOMPARE(run.problems.size(), problems);
        // The start page is the only request made.
        QCOMPARE(server.totalHits(), 1);
    }

    // With maxPages 3, the run stops once three pages are listed: the start page, About and Local.
    void maxPagesStopsAfterThatManyPagesListed()
    {
        LoopbackServer server;
        serveMixedSite(server);
        SiteCrawlOptions options;
        options.mode = LinkMode::Standard;
        options.maxPages = 3;
        const RunRecord run = runCrawl(server.url(QStringLiteral("/start/index.html")), options);
        // Reaching the limit finishes the run as stopped, not as finished.
        QCOMPARE(run.finished, QList<bool>{true});
        QCOMPARE(run.outcome, SiteCrawl::Outcome::Stopped);
        // Four rows: the start page's description and title, then About and Local.
        QCOMPARE(run.rows.size(), 4); // the start page's two rows, About and Local
        QCOMPARE(run.rows.last().content, QStringLiteral("Local"));
    }

    // stop() is called from inside a rowsAdded handler once more than 20 rows have arrived. The
    // run reports one stopped finish, sends no message and keeps exactly the rows it emitted.
    void stopKeepsTheRowsSoFar()
    {
        LoopbackServer server;
        qm::testing::serveGeneratedSite(server, 400);
        MetaTagStore store;
        SiteCrawl crawl(store);
        QSignalSpy finished(&crawl, &SiteCrawl::finished);
        QSignalSpy messages(&crawl, &SiteCrawl::message);
        SiteRows seen;
        // The handler runs while the crawl is still sending batches, so stop() is called in the
        // middle of its work.
        connect(&crawl, &SiteCrawl::rowsAdded, this, [&](const SiteRows &rows) {
            seen += rows;
            if (seen.size() > 20)
                crawl.stop();
        });
        crawl.start(server.baseUrl());
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.size(), 1);
        // finished carries true because the run was stopped.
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
        // Replies in flight at stop may still reach the server; the test allows at most 32 more
        // requests.
        QVERIFY(server.totalHits() <= hitsAtStop + 32);
    }

    // One crawl object started twice: the second run's rows, broken links and the store's site
    // tags hold only the second site.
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
        // The first site's run must end before the second start.
        QVERIFY(finished.wait(30000));
        crawl.start(second.baseUrl());
        // The spy's wait needs a new emission, so this waits for the second run's finish.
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
        // Two site tags, the Other and O titles, so the first site's tags are not kept in the
        // store.
        QCOMPARE(store.siteTags().size(), 2);
    }

    // A polite run: its own pace, name and robots.txt, nothing else changed.
    RunRecord runPolite(const QString &start,
                        const std::optional<qm::web::PolitenessSettings> &polite, int parallel = 4)
    {
        MetaTagStore store;
        SiteCrawl crawl(store);
        // Same aggregate order as the other option lists, plus a fourth true field.
        crawl.setOptions({parallel, 30, true, true});
        crawl.setPoliteness(polite);
        RunRecord record;
        connect(&crawl, &SiteCrawl::message,
                [&](const QString &text, SiteCrawl::MessageKind) { record.messages += text; });
        // The spy records finished, which is waited on below.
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

    // Politeness settings with only the user agent set.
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
    // A plain run and then a polite run on the same fresh server. The first hit count therefore
    // covers only the plain run, and the polite run must make exactly one request more.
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
        // Requests made by the polite run alone equal the plain run's requests plus one.
        QCOMPARE(server.totalHits() - plainHits, plainHits + 1);
        const auto received = server.receivedRequests().mid(plainHits);
        // robots.txt is the polite run's first request, before any page.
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
        // robots.txt disallows /a.html and the /dir/b2 prefix, served as plain text.
        ScriptedReply robots = ScriptedReply::html("User-agent: *\nDisallow: /a.html\n"
                                                   "Disallow: /dir/b2\n");
        robots.contentType = "text/plain";
        server.route(QStringLiteral("/robots.txt"), robots);
        const QString h = server.baseUrl();
        const RunRecord polite = runPolite(h + QStringLiteral("/"), politeness());
        QCOMPARE(polite.outcome, SiteCrawl::Outcome::Finished);
        QCOMPARE(polite.messages, QStringList{QStringLiteral("analyze finished")});
        // Neither disallowed page is requested, whether met at the first level or deeper.
        QCOMPARE(server.hits(QStringLiteral("/a.html")), 0);
        QCOMPARE(server.hits(QStringLiteral("/dir/b2.html")), 0);
        QCOMPARE(server.hits(QStringLiteral("/robots.txt")), 1);
        for (const SiteRow &listed : polite.rows) {
            QVERIFY(listed.url != h + QStringLiteral("/a.html"));
            QVERIFY(listed.url != h + QStringLiteral("/dir/b2.html"));
        }
        // Pages that are allowed, on the same levels, are still listed.
        QVERIFY(polite.rows.contains(
            row(QStringLiteral("Title"), QStringLiteral("B"), h + QStringLiteral("/dir/b.html"))));
        // Broken links are unaffected: missing.html is still the only one.
        QCOMPARE(polite.broken, QStringList{h + QStringLiteral("/missing.html")});
    }

    // A page answered 429 with Retry-After: 1 is asked again a second later and listed.
    void politeRunWaitsOutTooManyRequests()
    {
        LoopbackServer server;
        serveSmallSite(server);
        // Counts requests for /busy.html; the first gets 429 with Retry-After set to 1, and later
        // ones get the page.
        std::atomic<int> asked = 0;
        server.setFallback([&asked](const std::string &path, ScriptedReply &reply) {
            if (path != "/busy.html")
                return false;
            // Post-increment: only the very first request sees 0.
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
        // The retry arrived at least 1000 ms after the refused request.
        QVERIFY(busy.at(1) - busy.at(0) >= 1000);
    }
};

// Runs the test object with a non-GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestSiteCrawl)
#include "test_sitecrawl.moc"
