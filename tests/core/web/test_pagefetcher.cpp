#include "support/loopbackserver.h"
#include "web/pagefetcher.h"

#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace qm::web;
using qm::testing::LoopbackServer;
using qm::testing::ScriptedReply;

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
        FetchReply *reply = fetcher.fetch(address);
        QObject::connect(reply, &FetchReply::finished, [&](const FetchResult &r) {
            result = r;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, waitMs))
            qFatal("fetch of %s never finished", qPrintable(address));
        return result;
    }

    LoopbackServer server;

private slots:
    void fetchesBodyAndStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("ok") << 200 << QByteArray("<title>Home</title>");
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
        QVERIFY(!fetcher.stillExecuting());
    }

    void timesOutAs35761()
    {
        ScriptedReply slow = ScriptedReply::html("late");
        slow.delayMs = 2500;
        server.route(QStringLiteral("/slow"), slow);
        PageFetcher fetcher;
        fetcher.setTimeoutSeconds(1);
        const FetchResult result = fetchAndWait(fetcher, server.url(QStringLiteral("/slow")));
        QCOMPARE(result.errorNumber, 35761);
        QVERIFY(result.timedOut());
        QVERIFY(result.text.isEmpty());
    }

    void connectionFailuresHaveTheirOwnNumbers()
    {
        ScriptedReply dropped = ScriptedReply::html(QByteArray(100000, 'x'));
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
            LoopbackServer gone;
            closedPort = gone.port();
        }
        const FetchResult refused =
            fetchAndWait(fetcher, QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
        QCOMPARE(refused.errorNumber, int(kConnectionFailed));
    }

    void followsRedirectsUpToTen()
    {
        for (int i = 0; i < 12; ++i) {
            server.route(QStringLiteral("/hop%1").arg(i),
                         ScriptedReply::redirect(QStringLiteral("/hop%1").arg(i + 1).toUtf8()));
        }
        server.routeHtml(QStringLiteral("/hop12"), "arrived");
        PageFetcher fetcher;
        const FetchResult near = fetchAndWait(fetcher, server.url(QStringLiteral("/hop2")));
        QCOMPARE(near.text, QStringLiteral("arrived"));
        QCOMPARE(near.finalAddress, server.url(QStringLiteral("/hop12")));
        const FetchResult far = fetchAndWait(fetcher, server.url(QStringLiteral("/hop0")));
        QCOMPARE(far.errorNumber, int(kTooManyRedirects));
    }

    void capsTheBody()
    {
        server.routeHtml(QStringLiteral("/big"), QByteArray(300000, 'a'));
        PageFetcher fetcher;
        fetcher.setBodyLimit(100000);
        const FetchResult big = fetchAndWait(fetcher, server.url(QStringLiteral("/big")));
        QCOMPARE(big.errorNumber, int(kBodyTooLarge));
        QVERIFY(big.text.isEmpty());
        fetcher.setBodyLimit(300000);
        const FetchResult fits = fetchAndWait(fetcher, server.url(QStringLiteral("/big")));
        QCOMPARE(fits.text.size(), 300000);
    }

    void decodesByHeaderOrFallback()
    {
        ScriptedReply latin = ScriptedReply::html("caf\xe9");
        latin.contentType = "text/html; charset=ISO-8859-1";
        server.route(QStringLiteral("/latin"), latin);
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
        QSignalSpy busy(&fetcher, &PageFetcher::busyChanged);
        QList<FetchResult> results;
        for (int i = 0; i < 3; ++i) {
            connect(fetcher.fetch(server.url(QStringLiteral("/cancelme"))), &FetchReply::finished,
                    this, [&](const FetchResult &r) { results.append(r); });
        }
        QVERIFY(fetcher.stillExecuting());
        QCOMPARE(fetcher.requestsInProgress(), 3);
        QTest::qWait(100);
        fetcher.cancel();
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
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QNetworkReply")));
        PageFetcher fetcher;
        QList<FetchResult> results;
        FetchReply *fetch = fetcher.fetch(server.url(path));
        connect(fetch, &FetchReply::finished, this,
                [&](const FetchResult &r) { results.append(r); });
        const QPointer<QNetworkReply> network = fetch->findChild<QNetworkReply *>();
        QVERIFY(network);
        qsizetype reportedInsideCancel = -1;
        connect(network, &QNetworkReply::errorOccurred, this, [&] {
            fetcher.cancel();
            reportedInsideCancel = results.size();
        });
        QVERIFY(QTest::qWaitFor([&] { return reportedInsideCancel >= 0; }, 10000));
        QCOMPARE(reportedInsideCancel, 1);
        QCOMPARE(results.constFirst().errorNumber, int(kCancelled));
        QVERIFY(!fetcher.stillExecuting());
        // The network reply's own end is still on its way; it must not report a second time.
        QVERIFY(QTest::qWaitFor([&] { return network.isNull(); }, 5000));
        QCOMPARE(results.size(), 1);
    }

    void manyRequestsInParallel()
    {
        // Sixteen slow replies must all be in the server at once, not six at a time.
        ScriptedReply slow = ScriptedReply::html("ok");
        slow.delayMs = 2000;
        server.route(QStringLiteral("/parallel"), slow);
        PageFetcher fetcher;
        fetcher.setMaxParallel(16);
        int done = 0;
        for (int i = 0; i < 16; ++i) {
            connect(fetcher.fetch(server.url(QStringLiteral("/parallel"))), &FetchReply::finished,
                    this, [&](const FetchResult &r) { done += r.ok() ? 1 : 0; });
        }
        QVERIFY(
            QTest::qWaitFor([&] { return server.hits(QStringLiteral("/parallel")) == 16; }, 10000));
        QCOMPARE(done, 0);
        QVERIFY(QTest::qWaitFor([&] { return done == 16; }, 10000));
    }
};

QTEST_GUILESS_MAIN(TestPageFetcher)
#include "test_pagefetcher.moc"
