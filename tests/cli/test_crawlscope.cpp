/*
 * Checks how quillomat-cli site --standard decides which pages to fetch and what it sends: depth
 * limits, --include and --exclude patterns, subdomains, headers, cookies, basic auth, proxy
 * variables, and which bad options are refused. Most tests start a RecordingServer whose handler
 * scripts each reply, then run the CLI once through runSite, usually with --json. They then
 * compare the host-and-path list that pathsAsked builds from the recorded requests with what the
 * scope allows. Links left out of scope come back in the JSON problems, which leftOut collects.
 * Refused options must end with 2 before any request reaches a server.
 */
#include "support/recordingserver.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using qm::testing::RecordedRequest;
using qm::testing::RecordingServer;
using qm::testing::ScriptedReply;

namespace {

// One run's result. json is the parsed standard output, or an empty object when that output is not
// a JSON object.
struct CliRun
{
    // Stays -1 when the process did not exit normally.
    int exitCode = -1;
    QJsonObject json; // when the run printed one
    QString err;
};

// Runs `quillomat-cli site --standard --ignore-robots ARGS` with these variables set (and the
// proxy variables of the test's own environment cleared).
CliRun runSite(const QStringList &arguments, const QMap<QString, QString> &environment = {})
{
    // Proxy variables and the password are removed from the inherited environment, so the outer
    // shell cannot reroute or authenticate a run. Tests that need them set them again.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY",
                             "all_proxy", "QUILLOMAT_PASSWORD"})
        env.remove(QString::fromLatin1(name));
    // The caller's values are inserted after the removal, so a test can put a removed variable
    // back.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    QProcess process;
    process.setProcessEnvironment(env);
    // --ignore-robots keeps a robots.txt request out of the recorded paths, which the tests
    // compare exactly.
    process.start(QStringLiteral(QUILLOMAT_CLI),
                  QStringList{QStringLiteral("site"), QStringLiteral("--standard"),
                              QStringLiteral("--ignore-robots"), QStringLiteral("--timeout"),
                              QStringLiteral("10")} +
                      arguments);
    // qFatal aborts the whole test binary, not only this test.
    if (!process.waitForFinished(60000))
        qFatal("quillomat-cli site did not finish");
    CliRun run;
    // A crash gives -1, which no test expects.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Standard output is parsed as a whole.
    run.json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Builds a page with one anchor per link. The links are inserted as given, with no escaping.
QByteArray page(const QList<QByteArray> &links)
{
    QByteArray html = "<html><head><title>t</title></head><body>";
    for (const QByteArray &link : links)
        html += "<a href=\"" + link + "\">x</a>";
    return html + "</body></html>";
}

QStringList pathsAsked(const RecordingServer &server)
{
    QStringList paths;
    for (const RecordedRequest &request : server.requests())
        paths.append(request.host + request.path);
    paths.sort();
    return paths;
}

// The problems a run named as out of scope, as "address <- found on".
QStringList leftOut(const QJsonObject &json)
{
    QStringList found;
    for (const QJsonValue &problem : json.value(u"problems").toArray()) {
        const QJsonObject object = problem.toObject();
        // Only problems with the reason "out of scope" are kept, by their url.
        if (object.value(u"reason").toString() == u"out of scope")
            found.append(object.value(u"url").toString());
    }
    found.sort();
    return found;
}

// A chain of pages /p0 -> /p1 -> ... -> /p9.
ScriptedReply chainPage(const RecordedRequest &request)
{
    // Any other path gets a 404.
    if (!request.path.startsWith(u"/p"))
        return ScriptedReply::html("404", 404);
    // "/p7" gives 7, so that page links to /p8. A path with no number after "/p" gives 0.
    const int n = request.path.mid(2).toInt();
    // /p9 and beyond link nowhere, so the chain ends at /p9.
    if (n >= 9)
        return ScriptedReply::html(page({}));
    return ScriptedReply::html(page({"/p" + QByteArray::number(n + 1)}));
}

} // namespace

class TestCrawlScope : public QObject
{
    Q_OBJECT

private slots:
    void depthLimitsTheLevels_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("deepest");
        // deepest is the last n fetched: with no option, /p0 to /p4.
        QTest::newRow("default: four steps") << QStringList() << 4;
        QTest::newRow("depth 6") << QStringList{QStringLiteral("--depth"), QStringLiteral("6")}
                                 << 6;
        QTest::newRow("depth 1") << QStringList{QStringLiteral("--depth"), QStringLiteral("1")}
                                 << 1;
        // 0 lifts the limit, and the crawl stops only where the chain does, at /p9.
        QTest::newRow("no limit") << QStringList{QStringLiteral("--depth"), QStringLiteral("0")}
                                  << 9;
    }
    void depthLimitsTheLevels()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, deepest);
        RecordingServer server(chainPage);
        const CliRun run =
            runSite(arguments + QStringList{QStringLiteral("--json"), server.baseUrl() + u"/p0"});
        QCOMPARE(run.exitCode, 0);
        QStringList expected;
        for (int n = 0; n <= deepest; ++n)
            expected.append(QStringLiteral("127.0.0.1/p%1").arg(n));
        // Nothing past the last level is asked for, not even ahead of need.
        QCOMPARE(pathsAsked(server), expected);
        // Links past the depth limit are not reported as out of scope.
        QVERIFY(leftOut(run.json).isEmpty());
    }

    void includeAndExcludeChooseThePages_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("fetched");
        const QString include = QStringLiteral("--include");
        const QString exclude = QStringLiteral("--exclude");
        // /blog/private/d also matches /blog/, so it is fetched. Both shop links are left out.
        QTest::newRow("include a section")
            << QStringList{include, QStringLiteral("/blog/")}
            << QStringList{QStringLiteral("/blog/a"), QStringLiteral("/blog/private/d")};
        // The escaped "?" matches a literal question mark, so /blog/private/d and /shop/c?sort=up
        // are excluded.
        QTest::newRow("exclude a part")
            << QStringList{exclude, QStringLiteral("private|\\?sort=")}
            << QStringList{QStringLiteral("/blog/a"), QStringLiteral("/shop/c")};
        // A page is fetched if it matches any --include and no --exclude, so /shop/c?sort=up comes
        // in here.
        QTest::newRow("both, repeated")
            << QStringList{include, QStringLiteral("/blog/"), include, QStringLiteral("/shop/"),
                           exclude, QStringLiteral("private")}
            << QStringList{QStringLiteral("/blog/a"), QStringLiteral("/shop/c"),
                           QStringLiteral("/shop/c?sort=up")};
        QTest::newRow("nothing matches: the start page only")
            << QStringList{include, QStringLiteral("^https://")} << QStringList();
    }
    void includeAndExcludeChooseThePages()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, fetched);
        // The root links to all four paths; every other page links nowhere.
        RecordingServer server([](const RecordedRequest &request) {
            if (request.path == u"/")
                return ScriptedReply::html(
                    page({"/blog/a", "/shop/c", "/blog/private/d", "/shop/c?sort=up"}));
            return ScriptedReply::html(page({}));
        });
        const CliRun run =
            runSite(arguments + QStringList{QStringLiteral("--json"), server.baseUrl() + u'/'});
        QCOMPARE(run.exitCode, 0);
        QStringList expected{QStringLiteral("127.0.0.1/")};
        QStringList expectedLeftOut;
        for (const QString &path :
             {QStringLiteral("/blog/a"), QStringLiteral("/shop/c"),
              QStringLiteral("/blog/private/d"), QStringLiteral("/shop/c?sort=up")}) {
            if (fetched.contains(path))
                expected.append(QStringLiteral("127.0.0.1") + path.section(u'?', 0, 0));
            else
                expectedLeftOut.append(server.baseUrl() + path);
        }
        expected.sort();
        expectedLeftOut.sort();
        // The server records paths without their query.
        QCOMPARE(pathsAsked(server), expected);
        QCOMPARE(leftOut(run.json), expectedLeftOut);
        // Only the root has links, so every problem was found there.
        for (const QJsonValue &problem : run.json.value(u"problems").toArray())
            QCOMPARE(problem.toObject().value(u"foundOn").toString(), server.baseUrl() + u'/');
        // Out-of-scope links are not counted as broken.
        QCOMPARE(run.json.value(u"broken").toArray().size(), 0);
    }

    void badPatternsAndClassicAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        QTest::newRow("include") << QStringList{QStringLiteral("--include"), QStringLiteral("(")}
                                 << QStringLiteral("--include takes a regular expression");
        QTest::newRow("exclude") << QStringList{QStringLiteral("--exclude"), QStringLiteral("[a")}
                                 << QStringLiteral("--exclude takes a regular expression");
        // A CR LF inside the value would add a second header line.
        QTest::newRow("header line break")
            << QStringList{QStringLiteral("--header"), QStringLiteral("X-A: 1\r\nX-B: 2")}
            << QStringLiteral("--header takes a value without control characters");
        QTest::newRow("header without a name")
            << QStringList{QStringLiteral("--header"), QStringLiteral(": 1")}
            << QStringLiteral("--header takes \"Name: value\"");
        // Only the start of the message is matched.
        QTest::newRow("cookie") << QStringList{QStringLiteral("--cookie"), QStringLiteral("a=b; c")}
                                << QStringLiteral("--cookie takes a value without");
        // runSite clears QUILLOMAT_PASSWORD, and this row does not set it, so no password is
        // available.
        QTest::newRow("auth without a password")
            << QStringList{QStringLiteral("--auth"), QStringLiteral("bob")}
            << QStringLiteral("--auth needs a password");
        // Negative depths are refused; 0 means no limit.
        QTest::newRow("depth") << QStringList{QStringLiteral("--depth"), QStringLiteral("-1")}
                               << QStringLiteral("--depth takes");
    }
    void badPatternsAndClassicAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        RecordingServer server(chainPage);
        // No --json is passed, since nothing is meant to run.
        const CliRun run = runSite(arguments + QStringList{server.baseUrl() + u"/p0"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        // Not a single request may reach the server.
        QVERIFY(server.requests().isEmpty());
    }

    void classicTakesNoScope()
    {
        QProcess process;
        // Called directly, because runSite would add --standard. Nothing serves this address, so
        // the run has to stop at the argument check.
        process.start(QStringLiteral(QUILLOMAT_CLI),
                      {QStringLiteral("site"), QStringLiteral("--depth"), QStringLiteral("6"),
                       QStringLiteral("http://127.0.0.1:9/")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("need --standard"));
    }

    // Named sites behind a proxy on loopback, which serves every host name.
    void subdomainsAreTheSiteWhenAsked_data()
    {
        QTest::addColumn<bool>("subdomains");
        QTest::newRow("start host only") << false;
        QTest::newRow("with subdomains") << true;
    }
    void subdomainsAreTheSiteWhenAsked()
    {
        QFETCH(bool, subdomains);
        // The proxy receives every host's requests, so host tells the named sites apart.
        RecordingServer proxy([](const RecordedRequest &request) {
            if (request.host == u"www.example.test" && request.path == u"/")
                return ScriptedReply::html(
                    page({"http://shop.example.test/", "http://example.test/about",
                          "http://other.test/"}));
            return ScriptedReply::html(page({}));
        });
        // Sent to check that it reaches every host treated as part of the site.
        QStringList arguments{QStringLiteral("--header"), QStringLiteral("X-Site-Key: k1")};
        if (subdomains)
            arguments.append(QStringLiteral("--subdomains"));
        const CliRun run =
            runSite(arguments + QStringList{QStringLiteral("--json"),
                                            QStringLiteral("http://www.example.test/")},
                    {{QStringLiteral("http_proxy"), proxy.baseUrl()}});
        QCOMPARE(run.exitCode, 0);
        QStringList expected{QStringLiteral("example.test/about"),
                             QStringLiteral("www.example.test/")};
        if (subdomains)
            expected.append(QStringLiteral("shop.example.test/"));
        expected.sort();
        QCOMPARE(pathsAsked(proxy), expected);
        for (const RecordedRequest &request : proxy.requests()) {
            // Proxied requests carry the full address in the request line.
            QVERIFY(request.absoluteForm);
            QCOMPARE(request.header("X-Site-Key"), QByteArray("k1"));
        }
        // The settings in the JSON record the flag as given.
        QCOMPARE(run.json.value(u"settings").toObject().value(u"subdomains").toBool(), subdomains);
    }

    // Headers and cookies go to the start host only: not to another server linked from it,
    // nor where a redirect leads off the site.
    void siteRequestsStayOnTheSite()
    {
        RecordingServer other(
            [](const RecordedRequest &) { return ScriptedReply::html(page({})); });
        const QByteArray otherBase = other.baseUrl().toUtf8();
        // /go redirects to the other server. The root links to /inner, /go and the other server's
        // /linked.
        RecordingServer site([otherBase](const RecordedRequest &request) {
            if (request.path == u"/")
                return ScriptedReply::html(page({"/inner", "/go", otherBase + "/linked"}));
            if (request.path == u"/go")
                return ScriptedReply::redirect(otherBase + "/redirected");
            return ScriptedReply::html(page({}));
        });
        const CliRun run =
            runSite({QStringLiteral("--header"), QStringLiteral("X-Api-Key: secret-key"),
                     QStringLiteral("--header"), QStringLiteral("Authorization: Bearer tok3n"),
                     QStringLiteral("--cookie"), QStringLiteral("session=c00kie"),
                     QStringLiteral("--cookie"), QStringLiteral("lang=en"),
                     QStringLiteral("--json"), site.baseUrl() + u'/'});
        QCOMPARE(run.exitCode, 0);
        // /, /inner and /go.
        QCOMPARE(site.requests().size(), 3);
        for (const RecordedRequest &request : site.requests()) {
            QCOMPARE(request.header("X-Api-Key"), QByteArray("secret-key"));
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok3n"));
            // Two --cookie options are joined with "; " in the order given.
            QCOMPARE(request.header("Cookie"), QByteArray("session=c00kie; lang=en"));
        }
        // The other server is still crawled, both by the link and at the redirect's target, only
        // without the site's headers and cookies.
        QCOMPARE(pathsAsked(other), (QStringList{QStringLiteral("127.0.0.1/linked"),
                                                 QStringLiteral("127.0.0.1/redirected")}));
        for (const RecordedRequest &request : other.requests()) {
            QVERIFY(!request.headers.contains("x-api-key"));
            QVERIFY(!request.headers.contains("authorization"));
            QVERIFY(!request.headers.contains("cookie"));
        }
        // The settings name what was sent, never a secret value.
        const QJsonObject settings = run.json.value(u"settings").toObject();
        const QByteArray recorded = QJsonDocument(settings).toJson(QJsonDocument::Compact);
        // An X-Api-Key value is recorded. Authorization values are not, and cookies are recorded
        // by their names only.
        QVERIFY2(recorded.contains("\"value\":\"secret-key\""), recorded.constData());
        QVERIFY(recorded.contains("\"cookies\":[\"session\",\"lang\"]"));
        QVERIFY(!recorded.contains("tok3n"));
        QVERIFY(!recorded.contains("c00kie"));
    }

    void basicAuthLogsIn_data()
    {
        QTest::addColumn<bool>("withAuth");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("without --auth: 401") << false << 1;
        QTest::newRow("with --auth") << true << 0;
    }
    void basicAuthLogsIn()
    {
        QFETCH(bool, withAuth);
        QFETCH(int, exitCode);
        // The only credential accepted is "Basic " followed by base64 of "bob:pa55-w0rd".
        const QByteArray expected = "Basic " + QByteArray("bob:pa55-w0rd").toBase64();
        RecordingServer server([expected](const RecordedRequest &request) {
            // Any other request gets a 401 with a Basic challenge.
            if (request.header("Authorization") != expected) {
                ScriptedReply reply = ScriptedReply::html("no", 401);
                reply.headers.append(
                    std::pair<QByteArray, QByteArray>("WWW-Authenticate", "Basic realm=\"site\""));
                return reply;
            }
            return ScriptedReply::html(
                page(request.path == u"/" ? QList<QByteArray>{"/inner"} : QList<QByteArray>{}));
        });
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The store goes into a fresh folder, so the files scanned below come only from this run.
        const QString db = folder.filePath(QStringLiteral("runs.db"));
        QStringList arguments{QStringLiteral("--db"), db, QStringLiteral("--json"),
                              server.baseUrl() + u'/'};
        if (withAuth)
            arguments = QStringList{QStringLiteral("--auth"), QStringLiteral("bob")} + arguments;
        const CliRun run = runSite(
            arguments, {{QStringLiteral("QUILLOMAT_PASSWORD"), QStringLiteral("pa55-w0rd")}});
        // Without --auth, the start page answers 401 and the run ends with 1.
        QCOMPARE(run.exitCode, exitCode);
        if (!withAuth)
            return;
        QCOMPARE(pathsAsked(server),
                 (QStringList{QStringLiteral("127.0.0.1/"), QStringLiteral("127.0.0.1/inner")}));
        QCOMPARE(run.json.value(u"settings").toObject().value(u"authUser").toString(),
                 QStringLiteral("bob"));
        QVERIFY(!run.err.contains(u"pa55-w0rd"));
        // Neither the store nor its journal holds the password, in clear or encoded.
        QDirIterator files(folder.path(), QDir::Files);
        int read = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY(!bytes.contains("pa55-w0rd"));
            QVERIFY(!bytes.contains(QByteArray("bob:pa55-w0rd").toBase64()));
            // Counts the files that record the user's name.
            read += bytes.contains("\"authUser\":\"bob\"") ? 1 : 0;
        }
        QCOMPARE(read, 1); // the stored settings name the user
    }

    void proxyFromTheEnvironment_data()
    {
        QTest::addColumn<QString>("noProxy");
        QTest::addColumn<int>("throughProxy");
        // Through the proxy, the root, /a and /b make 3 requests.
        QTest::newRow("http_proxy") << QString() << 3;
        // The entry .example.test also covers the host example.test itself, so nothing goes
        // through the proxy.
        QTest::newRow("no_proxy names the host") << QStringLiteral("other.test,.example.test") << 0;
        // Neither entry matches example.test, so every request still goes through the proxy.
        QTest::newRow("no_proxy names others")
            << QStringLiteral("example.testing,test.example") << 3;
    }
    void proxyFromTheEnvironment()
    {
        QFETCH(QString, noProxy);
        QFETCH(int, throughProxy);
        RecordingServer proxy([](const RecordedRequest &request) {
            return ScriptedReply::html(
                page(request.path == u"/" ? QList<QByteArray>{"/a", "/b"} : QList<QByteArray>{}));
        });
        QMap<QString, QString> environment{{QStringLiteral("http_proxy"), proxy.baseUrl()}};
        if (!noProxy.isEmpty())
            environment.insert(QStringLiteral("NO_PROXY"), noProxy);
        const CliRun run = runSite(
            {QStringLiteral("--json"), QStringLiteral("http://example.test/")}, environment);
        // Counted whether or not the crawl succeeded.
        QCOMPARE(proxy.requests().size(), throughProxy);
        // Reached directly, a name that no resolver knows cannot be crawled.
        QCOMPARE(run.exitCode, throughProxy > 0 ? 0 : 1);
    }
};

QTEST_GUILESS_MAIN(TestCrawlScope)
#include "test_crawlscope.moc"
