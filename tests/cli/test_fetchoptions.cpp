// The politeness options of the commands that crawl (robots.txt, the User-Agent, the pace per
// host), through quillomat-cli against loopback sites.
#include "support/clirunner.h"
#include "support/loopbackserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using qm::testing::CliRun;
using qm::testing::LoopbackServer;
using qm::testing::runCli;
using qm::testing::ScriptedReply;

namespace {

// The User-Agent expected on every request when --user-agent is not given. PROJECT_VERSION is
// joined into it at compile time by literal concatenation, so the expected text follows the
// build's version.
const QByteArray kDefaultAgent = "Quillomat/" PROJECT_VERSION " (+http://www.vandrel.example/)";

// Builds a small page whose title is the given text and whose keywords meta tag holds that text
// lower-cased, followed by one anchor per link, in order. For example, page("A") gives the title A
// and the keywords a, with an empty body.
QByteArray page(const QByteArray &title, const QList<QByteArray> &links = {})
{
    QByteArray html = "<html><head><title>" + title + "</title><meta name=\"keywords\" content=\"" +
                      title.toLower() + "\"></head><body>";
    for (const QByteArray &link : links)
        html += "<a href=\"" + link + "\">x</a>";
    return html + "</body></html>";
}

// Serves the given text at /robots.txt. The reply starts as an HTML reply, and only its content
// type is changed to text/plain; the body bytes are sent as given.
void routeRobots(LoopbackServer &server, const QByteArray &text)
{
    ScriptedReply reply = ScriptedReply::html(text);
    reply.contentType = "text/plain";
    server.route(u"/robots.txt"_s, reply);
}

// Home links to a, private/p and b; b links to c. robots.txt disallows /private/ to everyone.
void routeSite(LoopbackServer &server)
{
    server.routeHtml(u"/"_s, page("Home", {"a.html", "private/p.html", "b.html"}));
    server.routeHtml(u"/a.html"_s, page("A"));
    server.routeHtml(u"/b.html"_s, page("B", {"c.html"}));
    server.routeHtml(u"/c.html"_s, page("C"));
    server.routeHtml(u"/private/p.html"_s, page("Private"));
    routeRobots(server, "User-agent: *\nDisallow: /private/\n");
}

// Collects the User-Agent of each request the server received, the robots.txt fetch included, so
// the all_of checks below cover that fetch too.
QList<QByteArray> agentsSeen(const LoopbackServer &server)
{
    QList<QByteArray> agents;
    for (const auto &request : server.receivedRequests())
        agents.append(request.userAgent);
    return agents;
}

} // namespace

class TestFetchOptions : public QObject
{
    Q_OBJECT

private slots:
    // By default the site's robots.txt is read first and obeyed, and every request names the
    // program; the page it disallows is never requested, and the rest of the run goes on.
    void siteObeysRobotsTxtByDefault()
    {
        LoopbackServer server;
        routeSite(server);
        const CliRun run = runCli({u"site"_s, server.url(u"/"_s), u"--json"_s});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(server.hits(u"/private/p.html"_s), 0);
        QCOMPARE(server.hits(u"/robots.txt"_s), 1);
        // robots.txt must be requested before any page, and only once for the whole run, as the
        // hit count of one above shows.
        QCOMPARE(server.requestLog().constFirst(), u"/robots.txt"_s);
        // c.html is linked only from b.html, so a hit on it shows the crawl went on past the
        // skipped link.
        QVERIFY(server.hits(u"/c.html"_s) > 0);
        const QList<QByteArray> agents = agentsSeen(server);
        QVERIFY(std::all_of(agents.cbegin(), agents.cend(),
                            [](const QByteArray &agent) { return agent == kDefaultAgent; }));
        const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QStringList titles;
        for (const QJsonValue &row : result.value(u"rows"_s).toArray()) {
            if (row.toObject().value(u"name"_s).toString() == u"Title"_s)
                titles.append(row.toObject().value(u"content"_s).toString());
        }
        // The disallowed page's title is missing from the rows, while the other four pages appear
        // in this order.
        QCOMPARE(titles, (QStringList{u"Home"_s, u"A"_s, u"B"_s, u"C"_s}));
        QCOMPARE(result.value(u"messages"_s).toArray().at(0).toString(), u"analyze finished"_s);
    }

    // With --ignore-robots, robots.txt is never fetched and the disallowed page is crawled. Its
    // title row shows up in the tab-separated text output, which is why a tab follows the title.
    void siteIgnoresRobotsTxtWhenTold()
    {
        LoopbackServer server;
        routeSite(server);
        const CliRun run = runCli({u"site"_s, server.url(u"/"_s), u"--ignore-robots"_s});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(server.hits(u"/robots.txt"_s), 0);
        QVERIFY(server.hits(u"/private/p.html"_s) > 0);
        QVERIFY(run.out.contains(u"Title\tPrivate\t"_s));
    }

    // Another name is sent as given, and robots.txt is read for that name's group.
    void siteNamesItselfAsTold()
    {
        LoopbackServer server;
        routeSite(server);
        // Routed after routeSite, so this text is the one expected to be served. The agent
        // "PoliteBot/2.0 (ours)" is expected to match the PoliteBot group alone: b.html is
        // blocked, while /private/, disallowed only under *, is fetched.
        routeRobots(server, "User-agent: *\nDisallow: /private/\n\n"
                            "User-agent: PoliteBot\nDisallow: /b.html\n");
        const CliRun run =
            runCli({u"site"_s, server.url(u"/"_s), u"--user-agent"_s, u"PoliteBot/2.0 (ours)"_s});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(server.hits(u"/b.html"_s), 0);
        QVERIFY(server.hits(u"/private/p.html"_s) > 0);
        const QList<QByteArray> agents = agentsSeen(server);
        QVERIFY(std::all_of(agents.cbegin(), agents.cend(), [](const QByteArray &agent) {
            return agent == "PoliteBot/2.0 (ours)";
        }));
    }

    // With --rate 5 the server never sees more than five requests in any second.
    void siteKeepsTheRate()
    {
        LoopbackServer server;
        QList<QByteArray> links;
        // Twelve linked pages, plus the home page and robots.txt, give at least fourteen requests.
        for (int i = 0; i < 12; ++i) {
            links.append("p" + QByteArray::number(i) + ".html");
            server.routeHtml(u"/p%1.html"_s.arg(i), page("P" + QByteArray::number(i)));
        }
        server.routeHtml(u"/"_s, page("Home", links));
        const CliRun run =
            runCli({u"site"_s, server.url(u"/"_s), u"--rate"_s, u"5"_s, u"--parallel"_s, u"16"_s});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QList<qint64> times;
        for (const auto &request : server.receivedRequests())
            times.append(request.arrivedMs);
        QVERIFY(times.size() >= 14);
        // Each arrival time starts a one-second window, and the requests inside it are counted;
        // checking every start covers every window in which a burst could begin. Arrivals at 0,
        // 200, 400, 600 and 800 ms pass, but a sixth at 900 ms makes six.
        for (const qint64 start : std::as_const(times)) {
            const auto inSecond = std::count_if(times.cbegin(), times.cend(), [&](qint64 t) {
                return t >= start && t < start + 1000;
            });
            QVERIFY2(inSecond <= 5, qPrintable(u"%1 requests in one second"_s.arg(inSecond)));
        }
        // At five per second, the eleventh request cannot come sooner than 2000 ms after the
        // first, so fourteen requests must span at least two seconds.
        QVERIFY(times.constLast() - times.constFirst() >= 2000);
    }

    // meta checks robots.txt before its one fetch. A disallowed page ends the command with exit
    // code 1, and the page itself is never requested.
    void metaRefusesADisallowedPage()
    {
        LoopbackServer server;
        routeSite(server);
        const CliRun run = runCli({u"meta"_s, server.url(u"/private/p.html"_s)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"disallowed by robots.txt"_s), qPrintable(run.err));
        QCOMPARE(server.hits(u"/private/p.html"_s), 0);

        // The second run ignores robots.txt and sends its own agent. The robots.txt hit count
        // stays at one, from the first run, and the last request is the page itself under the new
        // agent.
        const CliRun ignoring = runCli({u"meta"_s, server.url(u"/private/p.html"_s),
                                        u"--ignore-robots"_s, u"--user-agent"_s, u"Other/1"_s});
        QCOMPARE(ignoring.exitCode, 0);
        QVERIFY(ignoring.out.contains(u"Title\tPrivate"_s));
        QCOMPARE(server.receivedRequests().constLast().userAgent, QByteArray("Other/1"));
        QCOMPARE(server.hits(u"/robots.txt"_s), 1);
    }

    // The harvest's link fetches are polite; the link robots.txt disallows is logged as
    // skipped and never requested.
    void harvestSkipsDisallowedLinks()
    {
        LoopbackServer server;
        routeSite(server);
        const CliRun run = runCli({u"harvest"_s, server.url(u"/"_s), u"--json"_s});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
        const QString log = result.value(u"log"_s).toString();
        // The log lines are CRLF-separated. The skipped line sits just before b.html's line, so
        // the skip takes the link's place in order and the run goes on.
        QVERIFY2(log.contains(u"\r\nSkipped: "_s + server.url(u"/private/p.html"_s) +
                              u" (robots.txt)\r\n"_s + server.url(u"/b.html"_s) +
                              u" downloaded\r\n"_s),
                 qPrintable(log));
        QCOMPARE(server.hits(u"/private/p.html"_s), 0);
        // Two pages are fetched, a.html and b.html; the skipped link is not counted.
        QCOMPARE(result.value(u"pagesFetched"_s).toInt(), 2);
        // The results page (and what else the browser asks for) is the browser's own load.
        int linkFetches = 0;
        for (const auto &request : server.receivedRequests()) {
            // Only .html targets and robots.txt are counted: robots.txt, a.html and b.html, three
            // in all, each sent with the default agent.
            if (request.target.endsWith(u".html"_s) || request.target == u"/robots.txt"_s) {
                QCOMPARE(request.userAgent, kDefaultAgent);
                ++linkFetches;
            }
        }
        QCOMPARE(linkFetches, 3);
    }

    // Each of the three commands gets six bad values, and the expected message starts with the
    // command's name. --rate must be a whole number from 0 to 100, so -1, 1.5, "fast" and 101 each
    // fail. A user agent that is blank or holds a line break is refused.
    void refusesBadValues_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString rate = u"--rate takes a whole number from 0 to 100."_s;
        const QString agent = u"--user-agent takes a text"_s;
        for (const QString &command : {u"site"_s, u"meta"_s, u"harvest"_s}) {
            const auto row = [&](const char *name, const QStringList &options,
                                 const QString &message) {
                QTest::addRow("%s: %s", qPrintable(command), name)
                    << (QStringList{command, u"http://127.0.0.1:9/"_s} + options)
                    << command + u": "_s + message;
            };
            row("negative rate", {u"--rate"_s, u"-1"_s}, rate);
            row("fraction", {u"--rate"_s, u"1.5"_s}, rate);
            row("words", {u"--rate"_s, u"fast"_s}, rate);
            row("past the most", {u"--rate"_s, u"101"_s}, rate);
            row("blank user agent", {u"--user-agent"_s, u" "_s}, agent);
            row("line break in the user agent", {u"--user-agent"_s, u"A\r\nX-Evil: 1"_s}, agent);
        }
    }
    // A refusal exits with code 2, names the option on standard error and prints nothing on
    // standard output.
    void refusesBadValues()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFetchOptions)
#include "test_fetchoptions.moc"
