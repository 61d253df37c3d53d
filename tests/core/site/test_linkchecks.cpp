/*
 * Tests that a crawl with external-link or resource checking switched on asks each off-site link
 * and each loaded resource once, records how it answered, and never reads it for further links.
 * init() makes two fresh loopback servers before each test: one serves the site's pages, and the
 * other stands for a foreign host reached by the name localhost. runChecks builds a crawl over its
 * own MetaTagStore, gathers every checksAdded batch, waits for finished and copies the crawl's
 * results into a CheckRun. Each test then compares those results with the request logs and hit
 * counts the servers kept.
 */
#include "site/sitecrawl.h"
#include "sitefixture.h"
#include "support/loopbackserver.h"
#include "web/metatagstore.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace qm::site;
using qm::testing::LoopbackServer;
using qm::testing::ScriptedReply;
using qm::web::MetaTagStore;

namespace {

// What one crawl left behind, copied out by value because the crawl and its store are locals of
// runChecks and are destroyed when it returns.
struct CheckRun
{
    SiteCrawl::Outcome outcome = SiteCrawl::Outcome::Running;
    SiteProblems problems;
    CheckedLinks checked;
    CheckedLinks reported; // as checksAdded handed them out
    QStringList broken;
};

// Runs one Standard-mode crawl from start with the two check options and the given politeness
// (none by default), and blocks until finished is emitted. A crawl that takes over 60 seconds ends
// the whole test process through qFatal rather than failing a single test.
CheckRun runChecks(const QString &start, bool external, bool resources,
                   const std::optional<qm::web::PolitenessSettings> &politeness = std::nullopt)
{
    MetaTagStore store;
    SiteCrawl crawl(store);
    SiteCrawlOptions options;
    options.mode = LinkMode::Standard;
    options.checkExternal = external;
    options.checkResources = resources;
    crawl.setOptions(options);
    crawl.setPoliteness(politeness);
    CheckRun run;
    // Connected before start so that no batch emitted early is lost; batches are appended in the
    // order they arrive.
    QObject::connect(&crawl, &SiteCrawl::checksAdded,
                     [&](const CheckedLinks &links) { run.reported += links; });
    // The spy is created before start, so wait() still sees a finished signal that comes quickly.
    QSignalSpy finished(&crawl, &SiteCrawl::finished);
    crawl.start(start);
    if (!finished.wait(60000))
        qFatal("the crawl of %s never finished", qPrintable(start));
    run.outcome = crawl.outcome();
    run.problems = crawl.problems();
    run.checked = crawl.checkedLinks();
    run.broken = crawl.brokenLinks();
    return run;
}

// Returns the first checked link whose address matches exactly, or a default CheckedLink when none
// does.
CheckedLink findChecked(const CheckedLinks &links, const QString &address)
{
    for (const CheckedLink &link : links) {
        if (link.address == address)
            return link;
    }
    return {}; // no address: fails any comparison of what was found
}

// Lists the method of every request the server logged for path, in arrival order, so a test can
// tell a single HEAD from HEAD followed by GET.
QList<QByteArray> methodsOn(const LoopbackServer &server, const QString &path)
{
    QList<QByteArray> methods;
    for (const auto &request : server.receivedRequests()) {
        if (request.target == path)
            methods.append(request.method);
    }
    return methods;
}

} // namespace

// The crawl's links that leave the site and what its pages load are asked for once each,
// judged, and never read further.
class TestLinkChecks : public QObject
{
    Q_OBJECT

    // Fresh for every test, so that each counts its own requests.
    std::unique_ptr<LoopbackServer> m_siteServer;
    std::unique_ptr<LoopbackServer> m_otherServer;

    LoopbackServer &siteServer() { return *m_siteServer; }
    LoopbackServer &otherServer() { return *m_otherServer; }
    QString site(const QString &path) const { return m_siteServer->url(path); }
    // Another host: the site's pages are on 127.0.0.1, whatever the port.
    QString otherBase() const
    {
        return QStringLiteral("http://localhost:%1").arg(m_otherServer->port());
    }
    QString other(const QString &path) const { return otherBase() + path; }

    // Two pages on the site name the other host's addresses (some twice) and load images,
    // a script, a style sheet, a frame and a video source on both hosts.
    void serve()
    {
        // Every %1 in the pages below becomes this foreign base, so those links and resources
        // point at the other server.
        const QString o = otherBase();
        // /gone.png, /frame.html, /clip.mp4 and /hidden.png get no route on either server; the
        // tests expect the first three to be broken and the last never asked for, because it sits
        // inside template.
        siteServer().routeHtml(
            QStringLiteral("/"),
            (QStringLiteral("<html><head><title>Home</title>"
                            "<link rel=\"stylesheet\" href=\"%1/style.css\">"
                            "<script src=\"/app.js\"></script></head><body>"
                            "<a href=\"a.html\">A</a>"
                            "<a href=\"%1/ok\">ok</a> <a href=\"%1/missing\">missing</a>"
                            "<a href=\"%1/forbidden\">403</a> <a href=\"%1/busy\">429</a>"
                            "<a href=\"%1/nohead\">no head</a> <a href=\"%1/page.html\">page</a>"
                            "<a href=\"mailto:me@example.com\">mail</a>"
                            "<img src=\"/logo.png\" alt=\"\">"
                            "<img srcset=\"/small.png 1x, /gone.png 2x\" alt=\"\">"
                            "<iframe src=\"/frame.html\"></iframe>"
                            "<video><source src=\"%1/clip.mp4\"></video>"
                            "<template><img src=\"/hidden.png\"></template>"
                            "</body></html>")
                 .arg(o))
                .toUtf8());
        // a.html names /ok and /missing a second time and loads /logo.png again, which gives those
        // addresses a second source page without a second request.
        siteServer().routeHtml(QStringLiteral("/a.html"),
                               (QStringLiteral("<title>A</title><a href=\"%1/ok\">again</a>"
                                               "<a href=\"%1/missing\">again</a>"
                                               "<img src=\"/logo.png\" alt=\"\">")
                                    .arg(o))
                                   .toUtf8());
        // Only these three site resources get a reply; the srcset's /small.png is served while
        // /gone.png is not.
        for (const QString &path :
             {QStringLiteral("/logo.png"), QStringLiteral("/small.png"), QStringLiteral("/app.js")})
            siteServer().route(path, ScriptedReply::html("x"));
        otherServer().routeHtml(QStringLiteral("/ok"), "<title>Fine</title>");
        otherServer().routeHtml(QStringLiteral("/forbidden"), "<title>No</title>", 403);
        // A 429 with Retry-After 0, so that a polite run can ask again without waiting.
        ScriptedReply busy = ScriptedReply::html("<title>Slow down</title>", 429);
        busy.headers.append(std::pair<QByteArray, QByteArray>("Retry-After", "0"));
        otherServer().route(QStringLiteral("/busy"), busy);
        // HEAD gets 405 while GET gets the page, which forces the checker to fall back to GET.
        ScriptedReply noHead = ScriptedReply::html("<title>GET only</title>");
        noHead.headStatus = 405;
        otherServer().route(QStringLiteral("/nohead"), noHead);
        // /never.html gets a route only so that a zero hit count on it shows /page.html was
        // checked but not read for links.
        otherServer().routeHtml(QStringLiteral("/page.html"),
                                "<title>Elsewhere</title><a href=\"/never.html\">on</a>");
        otherServer().routeHtml(QStringLiteral("/never.html"), "<title>Never</title>");
        otherServer().route(QStringLiteral("/style.css"), ScriptedReply::html("body{}"));
    }

private slots:
    // Runs before each test slot, so hit counts and request logs start empty and the routes are in
    // place before any crawl.
    void init()
    {
        m_siteServer = std::make_unique<LoopbackServer>();
        m_otherServer = std::make_unique<LoopbackServer>();
        serve();
    }

    // Each distinct external address is asked once (HEAD; GET after a 405), its links never
    // read; 404 is broken, 403 and 429 from the other host are blocked.
    void externalLinksAreCheckedOnce()
    {
        // External checks on, resource checks off.
        const CheckRun run = runChecks(site(QStringLiteral("/")), true, false);
        QCOMPARE(run.outcome, SiteCrawl::Outcome::Finished);
        // Each of these answers HEAD with a final status, so HEAD is the only request logged, even
        // for /ok and /missing, which two pages name.
        for (const QString &path :
             {QStringLiteral("/ok"), QStringLiteral("/missing"), QStringLiteral("/forbidden"),
              QStringLiteral("/busy"), QStringLiteral("/page.html")})
            QCOMPARE(methodsOn(otherServer(), path), QList<QByteArray>{"HEAD"});
        QCOMPARE(methodsOn(otherServer(), QStringLiteral("/nohead")),
                 (QList<QByteArray>{"HEAD", "GET"}));
        QCOMPARE(otherServer().hits(QStringLiteral("/never.html")), 0);
        QCOMPARE(otherServer().hits(QStringLiteral("/style.css")),
                 0); // resources were not asked for
        QCOMPARE(siteServer().hits(QStringLiteral("/logo.png")), 0);

        // The order the home page first names them; the mailto link and the foreign style sheet do
        // not appear, and the size check below fails if anything extra was checked.
        const QList<std::pair<QString, CheckOutcome>> expected{
            {QStringLiteral("/ok"), CheckOutcome::Ok},
            {QStringLiteral("/missing"), CheckOutcome::Broken},
            {QStringLiteral("/forbidden"), CheckOutcome::Blocked},
            {QStringLiteral("/busy"), CheckOutcome::Blocked},
            {QStringLiteral("/nohead"), CheckOutcome::Ok},
            {QStringLiteral("/page.html"), CheckOutcome::Ok}};
        QCOMPARE(run.checked.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const CheckedLink &link = run.checked.at(i);
            QCOMPARE(link.address, other(expected.at(i).first)); // in the order named
            QCOMPARE(link.outcome, expected.at(i).second);
            QVERIFY(link.external);
        }
        // The batches handed out through checksAdded, joined in arrival order, match the final
        // list exactly.
        QCOMPARE(run.reported, run.checked);
        // Both linking pages are named, once each.
        const CheckedLink missing = findChecked(run.checked, other(QStringLiteral("/missing")));
        // The checked link keeps the HTTP status as well as the outcome.
        QCOMPARE(missing.status, 404);
        QCOMPARE(missing.sources,
                 (QList<CheckSource>{{site(QStringLiteral("/")), CheckUse::Link},
                                     {site(QStringLiteral("/a.html")), CheckUse::Link}}));
        // Only the broken one joins the problems, under the first page that named it; the
        // site's own broken-link list is not touched.
        QCOMPARE(run.problems.size(), 1);
        QCOMPARE(run.problems.constFirst().url, other(QStringLiteral("/missing")));
        QCOMPARE(run.problems.constFirst().foundOn, site(QStringLiteral("/")));
        QCOMPARE(run.problems.constFirst().status, 404);
        QVERIFY(run.broken.isEmpty());
    }

    // What the pages load is asked for once each, on the site and off; hidden template
    // content loads nothing.
    void resourcesAreChecked()
    {
        // Resource checks on, external links off.
        const CheckRun run = runChecks(site(QStringLiteral("/")), false, true);
        QCOMPARE(run.outcome, SiteCrawl::Outcome::Finished);
        // One hit each, though both pages load /logo.png; the srcset's two candidates are asked
        // for as two separate resources.
        for (const QString &path : {QStringLiteral("/logo.png"), QStringLiteral("/small.png"),
                                    QStringLiteral("/gone.png"), QStringLiteral("/app.js"),
                                    QStringLiteral("/frame.html")})
            QCOMPARE(siteServer().hits(path), 1);
        QCOMPARE(siteServer().hits(QStringLiteral("/hidden.png")), 0);
        QCOMPARE(otherServer().hits(QStringLiteral("/style.css")), 1);
        QCOMPARE(otherServer().hits(QStringLiteral("/clip.mp4")), 1);
        QCOMPARE(otherServer().hits(QStringLiteral("/ok")), 0); // external links were not asked for

        QStringList broken;
        for (const CheckedLink &link : run.checked) {
            // Every entry here is a resource use, and the external flag is set exactly when the
            // address is on the other host.
            QVERIFY(link.usedAs(CheckUse::Resource));
            QCOMPARE(link.external, link.address.startsWith(otherBase()));
            if (link.outcome == CheckOutcome::Broken)
                broken.append(link.address);
        }
        // The three unrouted resources, in the order the home page loads them: srcset image,
        // iframe, video source.
        QCOMPARE(broken, (QStringList{site(QStringLiteral("/gone.png")),
                                      site(QStringLiteral("/frame.html")),
                                      other(QStringLiteral("/clip.mp4"))}));
        QStringList problems;
        for (const SiteProblem &problem : run.problems)
            problems.append(problem.url);
        // Each broken resource becomes one problem, in the same order.
        QCOMPARE(problems, broken);
        const CheckedLink logo = findChecked(run.checked, site(QStringLiteral("/logo.png")));
        // One request for /logo.png, but both the home page and a.html are recorded as sources.
        QCOMPARE(logo.sources.size(), 2);
    }

    // Without the options nothing beyond the site's pages is asked for.
    void nothingIsCheckedWithoutTheOptions()
    {
        const CheckRun run = runChecks(site(QStringLiteral("/")), false, false);
        QCOMPARE(run.outcome, SiteCrawl::Outcome::Finished);
        // Not a single request of any kind reaches the other host.
        QCOMPARE(otherServer().totalHits(), 0);
        QCOMPARE(siteServer().hits(QStringLiteral("/logo.png")), 0);
        QVERIFY(run.checked.isEmpty());
        QVERIFY(run.reported.isEmpty());
    }

    // A polite run keeps the other host's robots.txt and Retry-After: a disallowed address is
    // never asked and is blocked; a 429 is asked again and, still refused, blocked.
    void politeChecksKeepTheOtherHostsRules()
    {
        // The other host's robots rules, written for every agent, disallow /forbidden.
        ScriptedReply robots = ScriptedReply::html("User-agent: *\nDisallow: /forbidden\n");
        robots.contentType = "text/plain";
        otherServer().route(QStringLiteral("/robots.txt"), robots);
        qm::web::PolitenessSettings politeness;
        // The agent the polite crawl sends.
        politeness.userAgent = QStringLiteral("Quillomat/1.2.3 (+http://www.vandrel.example/)");
        const CheckRun run = runChecks(site(QStringLiteral("/")), true, false, politeness);
        QCOMPARE(run.outcome, SiteCrawl::Outcome::Finished);
        // robots.txt is fetched once for the host, though several of its addresses are checked.
        QCOMPARE(otherServer().hits(QStringLiteral("/robots.txt")), 1);
        QCOMPARE(otherServer().hits(QStringLiteral("/forbidden")), 0);
        // /busy is asked once and then again kRetries times, each time answered 429 with
        // Retry-After 0, before it is marked blocked.
        QCOMPARE(otherServer().hits(QStringLiteral("/busy")),
                 1 + qm::web::PolitenessSettings::kRetries);
        QCOMPARE(findChecked(run.checked, other(QStringLiteral("/forbidden"))).outcome,
                 CheckOutcome::Blocked);
        QCOMPARE(findChecked(run.checked, other(QStringLiteral("/busy"))).outcome,
                 CheckOutcome::Blocked);
        // An address the rules leave alone is still checked, and its 404 is still broken.
        QCOMPARE(findChecked(run.checked, other(QStringLiteral("/missing"))).outcome,
                 CheckOutcome::Broken);
    }
};

QTEST_GUILESS_MAIN(TestLinkChecks)
#include "test_linkchecks.moc"
