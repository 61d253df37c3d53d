#include "support/loopbackserver.h"
#include "web/pagefetcher.h"

#include <QElapsedTimer>

#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

using namespace qm::web;
using qm::testing::LoopbackServer;
using qm::testing::ScriptedReply;
using namespace Qt::StringLiterals;

// Lets QTest data columns and QFETCH carry these two types.
Q_DECLARE_METATYPE(qm::web::FetchResult)
Q_DECLARE_METATYPE(qm::testing::ScriptedReply)

class TestPageFetcher : public QObject
{
    Q_OBJECT

private:
    // Runs one fetch to its end through the event loop and returns what it reported.
    static FetchResult fetchAndWait(PageFetcher &fetcher, const QString &address,
                                    int waitMs = 15000)
    {
        FetchResult result;
        bool done = false;
        // finished is connected only after fetch returns, so even a refused address must report
        // later through the event loop; cancel, by contrast, reports before it returns.
        FetchReply *reply = fetcher.fetch(address);
        QObject::connect(reply, &FetchReply::finished, [&](const FetchResult &r) {
            result = r;
            done = true;
        });
        // qWaitFor keeps the event loop turning, which is where the reply runs; if the reply never
        // reports, the run stops here.
        if (!QTest::qWaitFor([&] { return done; }, waitMs))
            qFatal("fetch of %s never finished", qPrintable(address));
        return result;
    }

    // Lives as long as the test object, so its routes and request log build up across slots; each
    // slot routes its own paths.
    LoopbackServer server;

    // Starts every fetch at once and waits for all of them; results in the order asked.
    static QList<FetchResult> fetchAll(PageFetcher &fetcher, const QStringList &addresses,
                                       int waitMs = 20000)
    {
        // Sized up front so each reply writes to its own index, which keeps results in the order
        // asked whatever order they finish in.
        QList<FetchResult> results(addresses.size());
        int done = 0;
        for (qsizetype i = 0; i < addresses.size(); ++i) {
            QObject::connect(fetcher.fetch(addresses.at(i)), &FetchReply::finished,
                             [&results, &done, i](const FetchResult &r) {
                                 results[i] = r;
                                 ++done;
                             });
        }
        if (!QTest::qWaitFor([&] { return done == addresses.size(); }, waitMs))
            qFatal("only %d of %d fetches finished", done, int(addresses.size()));
        return results;
    }

    static PolitenessSettings politeness(int rate = 0, bool respectRobots = true)
    {
        PolitenessSettings settings;
        // The server's rules are matched against this agent's name. The robots tests depend on
        // that, and serverSeesTheUserAgent expects it byte for byte.
        settings.userAgent = u"Quillomat/9.8.7 (+http://www.vandrel.example/)"_s;
        settings.requestsPerSecond = rate;
        settings.respectRobots = respectRobots;
        return settings;
    }

    static ScriptedReply robots(const QByteArray &text, int status = 200)
    {
        ScriptedReply reply = ScriptedReply::html(text, status);
        // The same reply as a page, but served as plain text, as robots.txt is.
        reply.contentType = "text/plain";
        return reply;
    }

    // Arrival times on the server of the requests whose path starts with `prefix`.
    static QList<qint64> arrivals(const LoopbackServer &site, const QString &prefix)
    {
        QList<qint64> times;
        // Times are the server's own, so gaps between requests can be measured without the
        // client's scheduling.
        for (const auto &request : site.receivedRequests()) {
            if (request.target.startsWith(prefix))
                times.append(request.arrivedMs);
        }
        return times;
    }

private slots:
    void fetchesBodyAndStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("ok") << 200 << QByteArray("<title>Home</title>");
        // An HTTP error status is not a fetch error: errorNumber stays kNoError, and the status
        // and the body both come through.
        QTest::newRow("missing page keeps its body")
            << 404 << QByteArray("<title>404 Not Found</title>");
        QTest::newRow("server error keeps its body") << 500 << QByteArray("<title>Oops</title>");
        QTest::newRow("bad request keeps its body") << 400 << QByteArray("<title>400 Bad</title>");
        QTest::newRow("empty body") << 200 << QByteArray();
    }
    void fetchesBodyAndStatus()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Status and body size name the path, so rows with the same status get their own routes on
        // the shared server, for example "/status-200-19" and "/status-200-0".
        const QString path = QStringLiteral("/status-%1-%2").arg(status).arg(body.size());
        server.routeHtml(path, body, status);
        PageFetcher fetcher;
        const FetchResult result = fetchAndWait(fetcher, server.url(path));
        QCOMPARE(result.errorNumber, int(kNoError));
        QCOMPARE(result.httpStatus, status);
        QCOMPARE(result.text, QString::fromUtf8(body));
        QCOMPARE(result.address, server.url(path));
    }

    void hostAndPathAreJoinedAsTheyAre()
    {
        // Both routes exist, so inserting a slash between host and page would have returned "with
        // slash" instead.
        server.routeHtml(QStringLiteral("/joinedpage"), "joined");
        server.routeHtml(QStringLiteral("/joined/page"), "with slash");
        PageFetcher fetcher;
        FetchResult result;
        bool done = false;
        connect(fetcher.fetchPage(server.url(QStringLiteral("/joined")), QStringLiteral("page")),
                &FetchReply::finished, this, [&](const FetchResult &r) {
                    result = r;
                    done = true;
                });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 10000));
        QCOMPARE(result.text, QStringLiteral("joined"));
    }

    void addressWithoutSchemeIsHttp()
    {
        server.routeHtml(QStringLiteral("/noscheme"), "plain");
        PageFetcher fetcher;
        // No scheme is given, only host, port and path; the page is still fetched, and over plain
        // HTTP.
        const FetchResult result =
            fetchAndWait(fetcher, QStringLiteral("127.0.0.1:%1/noscheme").arg(server.port()));
        QCOMPARE(result.errorNumber, int(kNoError));
        QCOMPARE(result.text, QStringLiteral("plain"));
    }

    void refusesOtherSchemesAndBadAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("errorNumber");
        QTest::newRow("local file")
            << QStringLiteral("file:///etc/passwd") << int(kUnsupportedScheme);
        QTest::newRow("ftp") << QStringLiteral("ftp://example.org/x") << int(kUnsupportedScheme);
        QTest::newRow("javascript")
            << QStringLiteral("javascript:void(0)") << int(kUnsupportedScheme);
        QTest::newRow("mailto") << QStringLiteral("mailto:a@b.example") << int(kUnsupportedScheme);
        QTest::newRow("scheme and nothing else")
            << QStringLiteral("mailto:") << int(kUnsupportedScheme);
        QTest::newRow("empty") << QString() << int(kInvalidAddress);
        QTest::newRow("no host") << QStringLiteral("http://") << int(kInvalidAddress);
    }
    void refusesOtherSchemesAndBadAddresses()
    {
        QFETCH(QString, address);
        QFETCH(int, errorNumber);
        PageFetcher fetcher;
        const FetchResult result = fetchAndWait(fetcher, address);
        QCOMPARE(result.errorNumber, errorNumber);
        QVERIFY(result.text.isEmpty());
        QVERIFY(!result.errorText.isEmpty());
        // A refused address leaves nothing running.
        QVERIFY(!fetcher.stillExecuting());
    }

    void timesOutAs35761()
    {
        ScriptedReply slow = ScriptedReply::html("late");
        // The reply is held 2.5 s against a one-second time-out.
        slow.delayMs = 2500;
        server.route(QStringLiteral("/slow"), slow);
        PageFetcher fetcher;
        fetcher.setTimeoutSeconds(1);
        const FetchResult result = fetchAndWait(fetcher, server.url(QStringLiteral("/slow")));
        // The time-out reports this number, and timedOut() agrees.
        QCOMPARE(result.errorNumber, 35761);
        QVERIFY(result.timedOut());
        QVERIFY(result.text.isEmpty());
    }

    void connectionFailuresHaveTheirOwnNumbers()
    {
        ScriptedReply dropped = ScriptedReply::html(QByteArray(100000, 'x'));
        // The server cuts the connection after 1,000 of 100,000 bytes; this is neither a time-out
        // nor a page, and no partial text is kept.
        dropped.dropAfterBytes = 1000;
        server.route(QStringLiteral("/dropped"), dropped);
        PageFetcher fetcher;
        const FetchResult cut = fetchAndWait(fetcher, server.url(QStringLiteral("/dropped")));
        QVERIFY(!cut.ok());
        QVERIFY(!cut.timedOut());
        QVERIFY(cut.text.isEmpty());

        // A port nobody listens on: take one from a server that is gone.
        int closedPort = 0;
        {
            // The server is gone at the end of this block, so its port should have no listener
            // when it is asked.
            LoopbackServer gone;
            closedPort = gone.port();
        }
        const FetchResult refused =
            fetchAndWait(fetcher, QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
        QCOMPARE(refused.errorNumber, int(kConnectionFailed));
    }

    void followsRedirectsUpToTen()
    {
        // Each /hopN redirects to /hopN+1 up to /hop11, and /hop12 is the page.
        for (int i = 0; i < 12; ++i) {
            server.route(QStringLiteral("/hop%1").arg(i),
                         ScriptedReply::redirect(QStringLiteral("/hop%1").arg(i + 1).toUtf8()));
        }
        server.routeHtml(QStringLiteral("/hop12"), "arrived");
        PageFetcher fetcher;
        // From /hop2, ten redirects (from /hop2 to /hop11) lead to the page, which is still within
        // the limit.
        const FetchResult near = fetchAndWait(fetcher, server.url(QStringLiteral("/hop2")));
        QCOMPARE(near.text, QStringLiteral("arrived"));
        QCOMPARE(near.finalAddress, server.url(QStringLiteral("/hop12")));
        // From /hop0 the chain needs twelve redirects and fails before the page.
        const FetchResult far = fetchAndWait(fetcher, server.url(QStringLiteral("/hop0")));
        QCOMPARE(far.errorNumber, int(kTooManyRedirects));
    }

    // A redirect back to an address its own chain has asked for is a loop, named as soon as it
    // is met: nothing is asked twice, and the hop limit is never reached.
    void redirectLoopIsNamedAtOnce_data()
    {
        QTest::addColumn<QStringList>("locations"); // where /loop0, /loop1, ... send the client
        QTest::addColumn<QString>("target");        // the hop that closes the loop
        QTest::newRow("to itself") << QStringList{u"/loop0"_s} << u"/loop0"_s;
        QTest::newRow("through two others")
            << QStringList{u"/loop1"_s, u"/loop2"_s, u"/loop0"_s} << u"/loop0"_s;
        QTest::newRow("back to the middle")
            << QStringList{u"/loop1"_s, u"/loop2"_s, u"/loop1"_s} << u"/loop1"_s;
        // "/x/../loop1" resolves to /loop1, and "/loop0#top" comes back to /loop0 once the
        // fragment is set aside, so two requests close the loop; the error text names the target
        // as written, fragment included.
        QTest::newRow("spelled with dot segments and a fragment")
            << QStringList{u"/x/../loop1"_s, u"/loop0#top"_s} << u"/loop0#top"_s;
    }
    void redirectLoopIsNamedAtOnce()
    {
        QFETCH(QStringList, locations);
        QFETCH(QString, target);
        LoopbackServer site;
        for (qsizetype i = 0; i < locations.size(); ++i)
            site.route(u"/loop%1"_s.arg(i), ScriptedReply::redirect(locations.at(i).toUtf8()));
        PageFetcher fetcher;
        const FetchResult result = fetchAndWait(fetcher, site.url(u"/loop0"_s));
        QCOMPARE(result.errorNumber, kRedirectLoop);
        QVERIFY2(result.errorText.contains(site.url(target)), qPrintable(result.errorText));
        QVERIFY(result.text.isEmpty());
        // Each address of the loop is asked once; none is asked twice before the loop is named.
        QCOMPARE(site.totalHits(), int(locations.size()));
        QVERIFY(!result.timedOut());
    }

    // The caller weighs each hop: a hop it declines ends the request there, and what it leads
    // to is never asked for; the hops before it were followed.
    void callerDecidesEachRedirect_data()
    {
        QTest::addColumn<int>("followed"); // hops the caller lets through
        QTest::newRow("first declined") << 0;
        QTest::newRow("second declined") << 1;
        QTest::newRow("both followed") << 2;
    }
    void callerDecidesEachRedirect()
    {
        QFETCH(int, followed);
        LoopbackServer site;
        site.route(u"/a"_s, ScriptedReply::redirect("/b"));
        site.route(u"/b"_s, ScriptedReply::redirect("/c?x=1"));
        site.routeHtml(u"/c"_s, "arrived");
        PageFetcher fetcher;
        // The check is set after fetch returns, which is in time because nothing is answered
        // before the event loop runs.
        FetchReply *reply = fetcher.fetch(site.url(u"/a"_s));
        QStringList asked;
        reply->setRedirectCheck([&](const QUrl &target) {
            asked.append(target.toString());
            // Returns true for the first `followed` hops and false for the next. The target it
            // sees is the full address, for example site.url("/b").
            return asked.size() <= followed;
        });
        FetchResult result;
        bool done = false;
        connect(reply, &FetchReply::finished, this, [&](const FetchResult &r) {
            result = r;
            done = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 10000));
        const QStringList hops{site.url(u"/b"_s), site.url(u"/c?x=1"_s)};
        // With both hops followed the check is called only twice, since /c answers with a page and
        // not a redirect.
        QCOMPARE(asked, hops.mid(0, std::min(followed + 1, 2)));
        QCOMPARE(site.requestLog(),
                 (QStringList{u"/a"_s, u"/b"_s, u"/c?x=1"_s}.mid(0, followed + 1)));
        if (followed == 2) {
            QCOMPARE(result.text, u"arrived"_s);
            QCOMPARE(result.finalAddress, hops.last());
        } else {
            // A declined hop ends the fetch with the redirect's own status, 302, and with
            // finalAddress set to the target that was declined, whose page was never asked for.
            QCOMPARE(result.errorNumber, int(kRedirectNotFollowed));
            QCOMPARE(result.httpStatus, 302);
            QCOMPARE(result.finalAddress, hops.at(followed));
            QVERIFY(result.text.isEmpty());
        }
        QCOMPARE(result.address, site.url(u"/a"_s));
        // Waits a little longer so that a late request to the declined target would show in the
        // hit count.
        QTest::qWait(100);
        QCOMPARE(site.totalHits(), followed + 1);
        QVERIFY(!fetcher.stillExecuting());
    }

    // What an audit reads from the answers: each hop of a chain with its status, the times on
    // the wire, and the final answer's robots and Link headers (repeated ones joined).
    void tellsHopsTimesAndHeaders()
    {
        LoopbackServer site;
        // A redirect built only from a status and a Location header, so each hop can carry its own
        // status.
        const auto hop = [](int status, const QByteArray &location) {
            ScriptedReply reply;
            reply.status = status;
            reply.headers = {{"Location", location}};
            return reply;
        };
        site.route(u"/one"_s, hop(301, "/two"));
        // The relative "three" resolves against /two and becomes /three.
        site.route(u"/two"_s, hop(302, "three"));
        site.route(u"/three"_s, hop(307, "/end"));
        ScriptedReply end = ScriptedReply::html("<title>End</title>");
        end.delayMs = 300;
        end.headers = {{"X-Robots-Tag", "max-snippet:20"},
                       {"X-Robots-Tag", "noindex"},
                       {"Link", "</home>; rel=\"canonical\""}};
        site.route(u"/end"_s, end);
        site.routeHtml(u"/plain"_s, "<title>Plain</title>");
        PageFetcher fetcher;

        const FetchResult chained = fetchAndWait(fetcher, site.url(u"/one"_s));
        // redirects lists each address that redirected with its status; the final page is not in
        // it.
        QCOMPARE(chained.redirects, (QList<FetchHop>{{site.url(u"/one"_s), 301},
                                                     {site.url(u"/two"_s), 302},
                                                     {site.url(u"/three"_s), 307}}));
        QCOMPARE(chained.finalAddress, site.url(u"/end"_s));
        // Repeated X-Robots-Tag headers are joined with ", " in the order sent.
        QCOMPARE(chained.robotsTag, u"max-snippet:20, noindex"_s);
        QCOMPARE(chained.linkHeader, u"</home>; rel=\"canonical\""_s);
        // The final page is held 300 ms, so time to first byte is at least that long, and the
        // whole time cannot be shorter.
        QVERIFY2(chained.ttfbMs >= 300, qPrintable(QString::number(chained.ttfbMs)));
        QVERIFY(chained.timeMs >= chained.ttfbMs);

        const FetchResult plain = fetchAndWait(fetcher, site.url(u"/plain"_s));
        QVERIFY(plain.redirects.isEmpty());
        QVERIFY(plain.robotsTag.isEmpty() && plain.linkHeader.isEmpty());
        QVERIFY(plain.ttfbMs >= 0 && plain.timeMs >= plain.ttfbMs);

        // Never sent: nothing measured.
        const FetchResult refused = fetchAndWait(fetcher, u"ftp://example.com/"_s);
        // -1 marks a time that was never measured.
        QCOMPARE(refused.ttfbMs, -1);
        QCOMPARE(refused.timeMs, -1);
    }

    // A redirect's hop that waits for its turn at the polite gate: the wait is not the
    // site's slowness, so it is not counted.
    void waitingAtTheGateIsNotTimed()
    {
        LoopbackServer site;
        site.route(u"/first"_s, ScriptedReply::redirect("/second"));
        site.route(u"/second"_s, ScriptedReply::redirect("/last"));
        site.routeHtml(u"/last"_s, "<title>Last</title>");
        PageFetcher fetcher;
        // With robots respected, robots.txt is asked first, then the three requests of the chain,
        // each after a wait at the gate.
        fetcher.setPoliteness(politeness(2)); // one request each 500 ms
        QElapsedTimer clock;
        clock.start();
        const FetchResult result = fetchAndWait(fetcher, site.url(u"/first"_s));
        QCOMPARE(result.redirects.size(), 2);
        QVERIFY(clock.elapsed() >= 1000); // robots.txt, then three requests, 500 ms apart
        // The whole fetch took over a second, yet the reported time is under one: the waits at the
        // gate are left out of timeMs.
        QVERIFY2(result.timeMs < 1000, qPrintable(QString::number(result.timeMs)));
    }

    void capsTheBody()
    {
        // The body is three times the limit set below.
        server.routeHtml(QStringLiteral("/big"), QByteArray(300000, 'a'));
        PageFetcher fetcher;
        fetcher.setBodyLimit(100000);
        const FetchResult big = fetchAndWait(fetcher, server.url(QStringLiteral("/big")));
        QCOMPARE(big.errorNumber, int(kBodyTooLarge));
        QVERIFY(big.text.isEmpty());
        // A limit equal to the body's size lets it through, so the cap is on sizes above the
        // limit.
        fetcher.setBodyLimit(300000);
        const FetchResult fits = fetchAndWait(fetcher, server.url(QStringLiteral("/big")));
        QCOMPARE(fits.text.size(), 300000);
    }

    // HEAD asks for the answer alone: its status, redirects and headers, no text; the length
    // it announces is no body, so neither the cap nor a short body fails it.
    void headAsksForTheAnswerAlone()
    {
        // The announced length, 300,000, is over the cap set below; a HEAD request reads no body,
        // so the cap must not apply.
        server.routeHtml(QStringLiteral("/head-big"), QByteArray(300000, 'a'));
        server.route(QStringLiteral("/head-moved"),
                     ScriptedReply::redirect(server.url(QStringLiteral("/head-big")).toUtf8()));
        PageFetcher fetcher;
        fetcher.setBodyLimit(100000);
        FetchResult result;
        bool done = false;
        connect(fetcher.fetchHead(server.url(QStringLiteral("/head-moved"))), &FetchReply::finished,
                [&](const FetchResult &r) {
                    result = r;
                    done = true;
                });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 15000));
        QVERIFY2(result.ok(), qPrintable(result.errorText));
        QCOMPARE(result.httpStatus, 200);
        QVERIFY(result.text.isEmpty());
        QCOMPARE(result.finalAddress, server.url(QStringLiteral("/head-big")));
        // The hop is followed with HEAD too, and both requests reach the server as HEAD.
        QCOMPARE(result.redirects.size(), 1);
        QVERIFY(result.contentType.startsWith(u"text/html"));
        QList<QByteArray> methods;
        for (const auto &request : server.receivedRequests()) {
            if (request.target.startsWith(QStringLiteral("/head-")))
                methods.append(request.method);
        }
        QCOMPARE(methods, (QList<QByteArray>{"HEAD", "HEAD"}));
    }

    void decodesByHeaderOrFallback()
    {
        // "\xe9" under the ISO-8859-1 label must decode to é.
        ScriptedReply latin = ScriptedReply::html("caf\xe9");
        latin.contentType = "text/html; charset=ISO-8859-1";
        server.route(QStringLiteral("/latin"), latin);
        // Without a charset these bytes are not valid UTF-8. The expected text shows a single-byte
        // fallback, in which 0xEF reads as ï and 0x80 as U+20AC.
        ScriptedReply unlabelled = ScriptedReply::html("na\xefve \x80");
        unlabelled.contentType = "text/html";
        server.route(QStringLiteral("/unlabelled"), unlabelled);
        PageFetcher fetcher;
        QCOMPARE(fetchAndWait(fetcher, server.url(QStringLiteral("/latin"))).text,
                 QStringLiteral("caf\u00e9"));
        QCOMPARE(fetchAndWait(fetcher, server.url(QStringLiteral("/unlabelled"))).text,
                 QStringLiteral("na\u00efve \u20ac"));
    }

    void busyFlagAndCancel()
    {
        ScriptedReply slow = ScriptedReply::html("late");
        slow.delayMs = 3000;
        server.route(QStringLiteral("/cancelme"), slow);
        PageFetcher fetcher;
        // busyChanged fires on the change of state, not per request: once when the first fetch
        // starts and once when the last one ends.
        QSignalSpy busy(&fetcher, &PageFetcher::busyChanged);
        QList<FetchResult> results;
        for (int i = 0; i < 3; ++i) {
            connect(fetcher.fetch(server.url(QStringLiteral("/cancelme"))), &FetchReply::finished,
                    this, [&](const FetchResult &r) { results.append(r); });
        }
        QVERIFY(fetcher.stillExecuting());
        // All three requests count as in progress together.
        QCOMPARE(fetcher.requestsInProgress(), 3);
        QTest::qWait(100);
        fetcher.cancel();
        // Cancelled replies report well before the server's three-second delay would end.
        QVERIFY(QTest::qWaitFor([&] { return results.size() == 3; }, 2000));
        for (const FetchResult &r : std::as_const(results))
            QCOMPARE(r.errorNumber, int(kCancelled));
        QVERIFY(!fetcher.stillExecuting());
        QCOMPARE(busy.size(), 2);
        QCOMPARE(busy.at(0).at(0).toBool(), true);
        QCOMPARE(busy.at(1).at(0).toBool(), false);
    }

    // A reply can hold its error before it finishes (a missing page, a cut connection);
    // cancelling it then must report once, at once, and leave the network layer quiet.
    void cancelAfterTheErrorBeforeTheEnd_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::newRow("missing page") << QStringLiteral("/gone-then-cancelled")
                                      << ScriptedReply::html("<title>404 Not Found</title>", 404);
        ScriptedReply cut = ScriptedReply::html(QByteArray(100000, 'x'));
        cut.dropAfterBytes = 1000;
        QTest::newRow("cut connection") << QStringLiteral("/cut-then-cancelled") << cut;
    }
    void cancelAfterTheErrorBeforeTheEnd()
    {
        QFETCH(QString, path);
        QFETCH(ScriptedReply, reply);
        server.route(path, reply);
        // A warning from the network layer while the cancelled reply winds down fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QNetworkReply")));
        PageFetcher fetcher;
        QList<FetchResult> results;
        FetchReply *fetch = fetcher.fetch(server.url(path));
        connect(fetch, &FetchReply::finished, this,
                [&](const FetchResult &r) { results.append(r); });
        // The network reply is a child of the FetchReply and exists as soon as fetch returns,
        // since no politeness holds the request back.
        const QPointer<QNetworkReply> network = fetch->findChild<QNetworkReply *>();
        QVERIFY(network);
        qsizetype reportedInsideCancel = -1;
        // cancel runs inside the network reply's own error signal; the count taken right after it
        // shows whether the cancelled result was reported during the call.
        connect(network, &QNetworkReply::errorOccurred, this, [&] {
            fetcher.cancel();
            reportedInsideCancel = results.size();
        });
        QVERIFY(QTest::qWaitFor([&] { return reportedInsideCancel >= 0; }, 10000));
        // Exactly one result, delivered inside cancel itself.
        QCOMPARE(reportedInsideCancel, 1);
        QCOMPARE(results.constFirst().errorNumber, int(kCancelled));
        QVERIFY(!fetcher.stillExecuting());
        // The network reply's own end is still on its way; it must not report a second time.
        QVERIFY(QTest::qWaitFor([&] { return network.isNull(); }, 5000));
        // The network reply is gone now, and its end did not report a second time.
        QCOMPARE(results.size(), 1);
    }

    void manyRequestsInParallel()
    {
        // Sixteen slow replies must all be in the server at once, not six at a time.
        ScriptedReply slow = ScriptedReply::html("ok");
        slow.delayMs = 2000;
        server.route(QStringLiteral("/parallel"), slow);
        PageFetcher fetcher;
        // A raised limit of sixteen; the server holds each reply for two seconds.
        fetcher.setMaxParallel(16);
        int done = 0;
        for (int i = 0; i < 16; ++i) {
            connect(fetcher.fetch(server.url(QStringLiteral("/parallel"))), &FetchReply::finished,
                    this, [&](const FetchResult &r) { done += r.ok() ? 1 : 0; });
        }
        QVERIFY(
            QTest::qWaitFor([&] { return server.hits(QStringLiteral("/parallel")) == 16; }, 10000));
        // Every request reached the server before any answer came back, which shows they ran side
        // by side.
        QCOMPARE(done, 0);
        QVERIFY(QTest::qWaitFor([&] { return done == 16; }, 10000));
    }

    // The site's rules for this crawler by name are used, not the ones for everybody; what
    // they disallow never reaches the server, and robots.txt is asked for once per run.
    void robotsTxtKeepsDisallowedPagesUnrequested()
    {
        LoopbackServer site;
        // The group for everybody disallows all; the group for the crawler's own name disallows
        // only /private/, and that group is the one used.
        site.route(u"/robots.txt"_s, robots("User-agent: *\nDisallow: /\n\n"
                                            "User-agent: Quillomat\nDisallow: /private/\n"));
        site.routeHtml(u"/public"_s, "<title>Public</title>");
        site.routeHtml(u"/private/a"_s, "<title>Private</title>");
        PageFetcher fetcher;
        fetcher.setPoliteness(politeness());
        const QList<FetchResult> results = fetchAll(
            fetcher, {site.url(u"/public"_s), site.url(u"/private/a"_s), site.url(u"/public"_s)});
        QVERIFY(results.at(0).ok());
        QCOMPARE(results.at(0).text, u"<title>Public</title>"_s);
        QCOMPARE(results.at(1).errorNumber, int(kDisallowedByRobots));
        QCOMPARE(results.at(1).errorText, u"disallowed by robots.txt"_s);
        QCOMPARE(results.at(1).address, site.url(u"/private/a"_s));
        QVERIFY(results.at(2).ok());
        QCOMPARE(site.hits(u"/private/a"_s), 0);
        // Three fetches started together, and robots.txt was read once, before any page.
        QCOMPARE(site.hits(u"/robots.txt"_s), 1);
        QCOMPARE(site.requestLog().constFirst(), u"/robots.txt"_s);
        QCOMPARE(fetcher.politeCounts().robotsRequests, 1);
        QCOMPARE(fetcher.politeCounts().refused, 1);
        QVERIFY(!fetcher.stillExecuting());

        // setPoliteness starts a new run, which forgets the robots.txt already read.
        fetcher.setPoliteness(politeness()); // a new run reads it again
        QVERIFY(fetchAll(fetcher, {site.url(u"/public"_s)}).constFirst().ok());
        QCOMPARE(site.hits(u"/robots.txt"_s), 2);
    }

    void serverSeesTheUserAgent()
    {
        LoopbackServer site;
        site.routeHtml(u"/page"_s, "<title>Page</title>");
        PageFetcher polite;
        polite.setPoliteness(politeness());
        QVERIFY(fetchAll(polite, {site.url(u"/page"_s)}).constFirst().ok());
        const auto received = site.receivedRequests();
        // The polite client sends two requests, robots.txt and the page, and both carry the set
        // agent.
        QCOMPARE(received.size(), 2);
        for (const auto &request : received)
            QCOMPARE(request.userAgent,
                     QByteArray("Quillomat/9.8.7 (+http://www.vandrel.example/)"));

        // A fetcher without politeness settings sends no robots.txt request, so the count stays at
        // the polite client's one.
        PageFetcher plain; // a plain client asks for no robots.txt and keeps its own name
        QVERIFY(fetchAll(plain, {site.url(u"/page"_s)}).constFirst().ok());
        QCOMPARE(site.hits(u"/robots.txt"_s), 1);
        QVERIFY(!site.receivedRequests().constLast().userAgent.startsWith("Quillomat/9.8.7"));
    }

    // The answer to robots.txt itself: a missing file allows everything, whatever its body;
    // a server error or an unavailable server allows nothing; redirects are followed.
    void robotsAnswerDecides_data()
    {
        QTest::addColumn<ScriptedReply>("answer");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("found") << robots("User-agent: *\nDisallow: /page\n") << true;
        // A 404 allows everything even though its body would disallow all; 403 is treated the
        // same.
        QTest::newRow("missing") << robots("User-agent: *\nDisallow: /\n", 404) << true;
        QTest::newRow("forbidden") << robots("User-agent: *\nDisallow: /\n", 403) << true;
        // A 500 or 503 answer disallows every page of the host.
        QTest::newRow("server error") << robots("", 500) << false;
        // After a 503 the host's robots.txt is not asked again within the run.
        QTest::newRow("unavailable, not asked again") << robots("", 503) << false;
        // The redirect is followed to /rules.txt, and those rules are the ones used.
        QTest::newRow("redirected") << ScriptedReply::redirect("/rules.txt") << true;
    }
    void robotsAnswerDecides()
    {
        QFETCH(ScriptedReply, answer);
        QFETCH(bool, allowed);
        LoopbackServer site;
        site.route(u"/robots.txt"_s, answer);
        site.route(u"/rules.txt"_s, robots("User-agent: *\nDisallow: /page\n"));
        site.routeHtml(u"/page"_s, "<title>Page</title>");
        site.routeHtml(u"/other"_s, "<title>Other</title>");
        PageFetcher fetcher;
        fetcher.setPoliteness(politeness());
        const QList<FetchResult> results =
            fetchAll(fetcher, {site.url(u"/page"_s), site.url(u"/other"_s)});
        // "/page" is disallowed by every file that is read; "/other" only by a broken server.
        const bool rulesRead = answer.status == 200 || !answer.redirectTo.isEmpty();
        QCOMPARE(results.at(0).ok(), allowed && !rulesRead);
        QCOMPARE(results.at(1).ok(), allowed);
        QCOMPARE(site.hits(u"/page"_s), results.at(0).ok() ? 1 : 0);
        QCOMPARE(site.hits(u"/other"_s), results.at(1).ok() ? 1 : 0);
        // One robots.txt request per host per run, whatever its answer.
        QCOMPARE(site.hits(u"/robots.txt"_s), 1);
    }

    // A hop is a request like any other: the robots.txt of the host it leads to is read
    // first, and an address it disallows is never asked for.
    void redirectsObeyTheRobotsOfWhereTheyLead()
    {
        LoopbackServer site;
        LoopbackServer other;
        site.route(u"/robots.txt"_s, robots("User-agent: *\nDisallow: /private\n"));
        other.route(u"/robots.txt"_s, robots("User-agent: *\nDisallow: /closed\n"));
        // A redirect within the same host, to a path that host's own rules disallow.
        site.route(u"/to-private"_s, ScriptedReply::redirect("/private"));
        // A redirect to the other host, whose robots.txt is read before the hop is sent.
        site.route(u"/to-open"_s, ScriptedReply::redirect(other.url(u"/open"_s).toUtf8()));
        site.route(u"/to-closed"_s, ScriptedReply::redirect(other.url(u"/closed"_s).toUtf8()));
        site.routeHtml(u"/private"_s, "<title>Private</title>");
        other.routeHtml(u"/open"_s, "<title>Open</title>");
        other.routeHtml(u"/closed"_s, "<title>Closed</title>");
        PageFetcher fetcher;
        fetcher.setPoliteness(politeness());
        const QList<FetchResult> results =
            fetchAll(fetcher, {site.url(u"/to-private"_s), site.url(u"/to-open"_s),
                               site.url(u"/to-closed"_s)});
        QCOMPARE(results.at(0).errorNumber, int(kDisallowedByRobots));
        QCOMPARE(results.at(1).text, u"<title>Open</title>"_s);
        QCOMPARE(results.at(1).finalAddress, other.url(u"/open"_s));
        QCOMPARE(results.at(2).errorNumber, int(kDisallowedByRobots));
        QCOMPARE(site.hits(u"/private"_s), 0);
        // The other host is asked for robots.txt once, then only the allowed /open; /closed never
        // reaches it.
        QCOMPARE(other.requestLog(), (QStringList{u"/robots.txt"_s, u"/open"_s}));
        // One robots.txt per host, and two refusals, one for each disallowed hop.
        QCOMPARE(fetcher.politeCounts().robotsRequests, 2);
        QCOMPARE(fetcher.politeCounts().refused, 2);
        QVERIFY(!fetcher.stillExecuting());
    }

    // A hop held until the robots.txt of where it leads is known ends at once on cancel.
    void cancelEndsARedirectHeldForRobots()
    {
        LoopbackServer site;
        LoopbackServer other;
        ScriptedReply slowRobots = robots("User-agent: *\nAllow: /\n");
        // The other host's robots.txt is held 800 ms, so the hop is still waiting when cancel
        // comes.
        slowRobots.delayMs = 800;
        other.route(u"/robots.txt"_s, slowRobots);
        site.route(u"/away"_s, ScriptedReply::redirect(other.url(u"/open"_s).toUtf8()));
        other.routeHtml(u"/open"_s, "<title>Open</title>");
        PageFetcher fetcher;
        fetcher.setPoliteness(politeness());
        QList<FetchResult> results;
        connect(fetcher.fetch(site.url(u"/away"_s)), &FetchReply::finished, this,
                [&](const FetchResult &r) { results.append(r); });
        // Waits until the held robots.txt request has reached the other host.
        QVERIFY(QTest::qWaitFor([&] { return other.hits(u"/robots.txt"_s) == 1; }, 5000));
        QVERIFY(results.isEmpty());
        fetcher.cancel();
        // cancel reports the held hop before it returns.
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.constFirst().errorNumber, int(kCancelled));
        QVERIFY(!fetcher.stillExecuting());
        QTest::qWait(500);
        // Even after the robots.txt answer arrives, the cancelled hop is never sent.
        QCOMPARE(other.hits(u"/open"_s), 0);
    }

    // The time-out stands still while a hop waits at the gate, as it does for a request not
    // yet sent: here the first answer and the hop each take less than the time-out, the two
    // together more.
    void redirectHeldForRobotsKeepsItsTimeLeft()
    {
        LoopbackServer site;
        LoopbackServer other;
        ScriptedReply slowRobots = robots("User-agent: *\nAllow: /\n");
        // Each of the two waits is 700 ms, under the 1,200 ms time-out; together they come to
        // 1,400 ms, over it.
        slowRobots.delayMs = 700;
        other.route(u"/robots.txt"_s, slowRobots);
        ScriptedReply away = ScriptedReply::redirect(other.url(u"/open"_s).toUtf8());
        away.delayMs = 700;
        site.route(u"/away"_s, away);
        other.routeHtml(u"/open"_s, "<title>Open</title>");
        PageFetcher fetcher;
        // The fetch succeeds only if the time spent waiting for the other host's robots.txt is not
        // counted against the time-out.
        fetcher.setTimeoutMs(1200);
        fetcher.setPoliteness(politeness());
        const FetchResult result = fetchAndWait(fetcher, site.url(u"/away"_s));
        QCOMPARE(result.text, u"<title>Open</title>"_s);
        QCOMPARE(other.requestLog(), (QStringList{u"/robots.txt"_s, u"/open"_s}));
    }

    void ignoringRobotsAsksNothingOfThem()
    {
        LoopbackServer site;
        site.route(u"/robots.txt"_s, robots("User-agent: *\nDisallow: /\n"));
        site.routeHtml(u"/page"_s, "<title>Page</title>");
        PageFetcher fetcher;
        // Rate 0 and robots not respected: the set agent is still sent.
        fetcher.setPoliteness(politeness(0, false));
        QVERIFY(fetchAll(fetcher, {site.url(u"/page"_s)}).constFirst().ok());
        // The site's rules would disallow everything, but they are never asked for.
        QCOMPARE(site.hits(u"/robots.txt"_s), 0);
        QCOMPARE(site.receivedRequests().constFirst().userAgent,
                 QByteArray("Quillomat/9.8.7 (+http://www.vandrel.example/)"));
    }

    // Twelve pages asked for at once at 5 requests per second: the server never sees more
    // than five in any second, robots.txt included.
    void rateHoldsAcrossParallelRequests()
    {
        LoopbackServer site;
        QStringList addresses;
        for (int i = 0; i < 12; ++i) {
            site.routeHtml(u"/p%1"_s.arg(i), "<title>P</title>");
            addresses.append(site.url(u"/p%1"_s.arg(i)));
        }
        PageFetcher fetcher;
        // Parallel requests are allowed up to twelve, so only the rate can hold them back.
        fetcher.setMaxParallel(12);
        fetcher.setPoliteness(politeness(5));
        for (const FetchResult &result : fetchAll(fetcher, addresses))
            QVERIFY(result.ok());
        const QList<qint64> times = arrivals(site, u"/"_s);
        // Twelve pages plus one robots.txt request arrive at the server.
        QCOMPARE(times.size(), 13);
        for (qsizetype i = 0; i < times.size(); ++i) {
            // Counts the arrivals in the 1,000 ms window that opens at arrival i, including i
            // itself.
            const auto inSecond = std::count_if(times.cbegin(), times.cend(), [&](qint64 t) {
                return t >= times.at(i) && t < times.at(i) + 1000;
            });
            QVERIFY2(inSecond <= 5,
                     qPrintable(u"%1 requests in the second from %2 ms"_s.arg(inSecond).arg(
                         times.at(i) - times.constFirst())));
        }
        // At five per second, thirteen requests cannot fit in under two seconds.
        QVERIFY(times.constLast() - times.constFirst() >= 2000);
    }

    void crawlDelayLongerThanTheRateSlowsTheHost()
    {
        LoopbackServer site;
        // A one-second crawl delay is longer than the 200 ms gap a rate of five gives, so it sets
        // the pace for this host.
        site.route(u"/robots.txt"_s, robots("User-agent: *\nCrawl-delay: 1\n"));
        QStringList addresses;
        for (int i = 0; i < 3; ++i) {
            site.routeHtml(u"/d%1"_s.arg(i), "<title>D</title>");
            addresses.append(site.url(u"/d%1"_s.arg(i)));
        }
        PageFetcher fetcher;
        fetcher.setPoliteness(politeness(5));
        fetchAll(fetcher, addresses);
        const QList<qint64> times = arrivals(site, u"/d"_s);
        QCOMPARE(times.size(), 3);
        // A second apart on the client; the server's clock may see a few milliseconds less.
        QVERIFY(times.at(1) - times.at(0) >= 950);
        QVERIFY(times.at(2) - times.at(1) >= 950);
    }

    void tooManyRequestsIsWaitedOutAndAskedAgain()
    {
        LoopbackServer site;
        std::atomic<int> asked = 0;
        // Answers /busy and leaves every other path, robots.txt included, to the server's default;
        // the counter decides which answer comes.
        site.setFallback([&asked](const std::string &path, ScriptedReply &reply) {
            if (path != "/busy")
                return false;
            // The first request is refused with 429 and "Retry-After: 1"; every later one gets the
            // page.
            if (asked++ == 0) {
                reply = ScriptedReply::html("<title>Slow down</title>", 429);
                // The fallback appends to the reply's headers.
                reply.headers.append(std::pair<QByteArray, QByteArray>("Retry-After", "1"));
            } else {
                reply = ScriptedReply::html("<title>Now</title>");
            }
            return true;
        });
        PageFetcher fetcher;
        fetcher.setPoliteness(politeness());
        const FetchResult result = fetchAll(fetcher, {site.url(u"/busy"_s)}).constFirst();
        QVERIFY(result.ok());
        QCOMPARE(result.httpStatus, 200);
        QCOMPARE(result.text, u"<title>Now</title>"_s);
        const QList<qint64> times = arrivals(site, u"/busy"_s);
        QCOMPARE(times.size(), 2);
        // The second request waited out the second that Retry-After asked for.
        QVERIFY2(times.at(1) - times.at(0) >= 1000,
                 qPrintable(u"asked again after %1 ms"_s.arg(times.at(1) - times.at(0))));
        // One retry was made and counted.
        QCOMPARE(fetcher.politeCounts().retries, 1);
    }

    // A server that keeps refusing is asked twice more, then its answer is the page's.
    void refusalOutlastingTwoRetriesIsTheAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::newRow("503, no wait") << 503 << QByteArray("0");
        // A date long gone by asks for no wait, just as "0" does.
        QTest::newRow("429, a date gone by") << 429 << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT");
    }
    void refusalOutlastingTwoRetriesIsTheAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, retryAfter);
        LoopbackServer site;
        ScriptedReply down = ScriptedReply::html("<title>Down</title>", status);
        down.headers.append(std::pair<QByteArray, QByteArray>("Retry-After", retryAfter));
        site.route(u"/down"_s, down);
        PageFetcher fetcher;
        fetcher.setPoliteness(politeness());
        QElapsedTimer clock;
        clock.start();
        const FetchResult result = fetchAll(fetcher, {site.url(u"/down"_s)}).constFirst();
        QVERIFY(clock.elapsed() < 4000); // no five-second default wait crept in
        QVERIFY(result.ok());
        QCOMPARE(result.httpStatus, status);
        QCOMPARE(result.text, u"<title>Down</title>"_s);
        // One request plus two retries; the third refusal is returned as the page, with ok() true
        // and the refusal's own status and body.
        QCOMPARE(site.hits(u"/down"_s), 3);

        PageFetcher plain; // a plain client asks once
        QCOMPARE(fetchAll(plain, {site.url(u"/down"_s)}).constFirst().httpStatus, status);
        // A fetcher without politeness makes no retries: one more hit, and it gets the refusal's
        // status.
        QCOMPARE(site.hits(u"/down"_s), 4);
    }

    // Requests held for robots.txt or for the host's pace end at once on cancel, and are
    // never sent afterwards.
    void cancelEndsHeldRequests()
    {
        LoopbackServer site;
        ScriptedReply slowRobots = robots("User-agent: *\nAllow: /\n");
        // robots.txt is held 800 ms, so all three page requests are still waiting for it when
        // cancel comes.
        slowRobots.delayMs = 800;
        site.route(u"/robots.txt"_s, slowRobots);
        QStringList addresses;
        for (int i = 0; i < 3; ++i) {
            site.routeHtml(u"/c%1"_s.arg(i), "<title>C</title>");
            addresses.append(site.url(u"/c%1"_s.arg(i)));
        }
        PageFetcher fetcher;
        // One request per second; the later requests would also wait for the host's pace.
        fetcher.setPoliteness(politeness(1));
        QList<FetchResult> results;
        for (const QString &address : std::as_const(addresses)) {
            connect(fetcher.fetch(address), &FetchReply::finished, this,
                    [&](const FetchResult &r) { results.append(r); });
        }
        QVERIFY(QTest::qWaitFor([&] { return site.hits(u"/robots.txt"_s) == 1; }, 5000));
        fetcher.cancel();
        // All three held requests report inside cancel.
        QCOMPARE(results.size(), 3);
        for (const FetchResult &result : std::as_const(results))
            QCOMPARE(result.errorNumber, int(kCancelled));
        QVERIFY(!fetcher.stillExecuting());
        QTest::qWait(1500);
        // After 1.5 s only the robots.txt request has reached the server; no held request was
        // sent.
        QCOMPARE(site.totalHits(), 1);

        // The next request reads robots.txt again, as its first reading was abandoned.
        slowRobots.delayMs = 0;
        // The route is replaced with an answer that is no longer held.
        site.route(u"/robots.txt"_s, slowRobots);
        QVERIFY(fetchAll(fetcher, {addresses.constFirst()}).constFirst().ok());
        // The same fetcher asks for robots.txt a second time.
        QCOMPARE(site.hits(u"/robots.txt"_s), 2);
    }
};

// The fetcher needs an event loop but no GUI, so the test gets a core application without widgets.
QTEST_GUILESS_MAIN(TestPageFetcher)
#include "test_pagefetcher.moc"
