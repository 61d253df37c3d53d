// A crawl that reads pages as the browser engine shows them, on a loopback site whose links,
// title and canonical are written by scripts.

#include "browser/engineenvironment.h"
#include "browser/enginepagerenderer.h"
#include "history/auditstore.h"
#include "history/crawlrecorder.h"
#include "history/crawlstore.h"
#include "report/auditreport.h"
#include "report/auditreportdata.h"
#include "site/sitecrawl.h"
#include "support/clirunner.h"
#include "support/loopbackserver.h"
#include "web/metatagstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using qm::audit::PageFacts;
using qm::site::SiteCrawl;
using qm::testing::LoopbackServer;
using qm::testing::ScriptedReply;

namespace {

// The start page as sent links to /raw-only.html; its script takes that link away and writes
// the navigation, the title and the canonical.
const QByteArray kScriptedStart = R"(<!DOCTYPE html><html><head><title>Sent title</title>
<script src="/app.js"></script></head>
<body><h1>Welcome</h1><nav id="nav"><a href="/raw-only.html">old</a></nav></body></html>)";

const QByteArray kAppScript = R"(
document.addEventListener('DOMContentLoaded', function () {
    document.title = 'Shown title';
    var canonical = document.createElement('link');
    canonical.rel = 'canonical';
    canonical.href = '/home';
    document.head.appendChild(canonical);
    var nav = document.getElementById('nav');
    nav.innerHTML = '<a href="/written.html">written</a> <a href="/alert.html">alert</a>' +
                    ' <a href="/download.html">download</a>';
    fetch('/private/data.json').catch(function () {});
});
)";

const QByteArray kPlain = "<!DOCTYPE html><html><head><title>Plain</title></head>"
                          "<body><p>Nothing runs here.</p></body></html>";

// Writes a link after a dialog: the dialog must not hold the page.
const QByteArray kAlertPage = R"(<!DOCTYPE html><html><head><title>Alert</title></head><body>
<script>alert('hello'); confirm('sure?');
document.body.insertAdjacentHTML('beforeend', '<a href="/after-alert.html">after</a>');</script>
</body></html>)";

// Starts a download, and tries to send the page on to a file; then writes a link.
const QByteArray kDownloadPage = R"(<!DOCTYPE html><html><head><title>Download</title></head>
<body><a id="file" href="/file.bin" download>file</a>
<script>document.getElementById('file').click();
window.open('/popup.html');
document.body.insertAdjacentHTML('beforeend', '<a href="/after-download.html">after</a>');
setTimeout(function () { location.href = '/file.bin?navigated'; }, 50);</script>
</body></html>)";

const QByteArray kLoopPage = R"(<!DOCTYPE html><html><head><title>Loop</title></head><body>
<a href="/sent-link.html">sent</a><script>for (;;) {}</script></body></html>)";

const QByteArray kRobots = "User-agent: *\nDisallow: /private/\n";
const QString kUserAgent = u"RenderProbe/1.0 (+http://example.test/bot)"_s;

struct RunOutcome
{
    qint64 storedRun = 0; // with a store: the run as stored
    bool stopped = false;
    QList<PageFacts> pages;
    qm::site::SiteProblems problems;
    int fetches = 0;
    int viewsAtEnd = -1;
    qint64 elapsedMs = 0;
};

ScriptedReply reply(const QByteArray &body, const QByteArray &contentType)
{
    ScriptedReply answer = ScriptedReply::html(body);
    answer.contentType = contentType;
    return answer;
}

const PageFacts *factsOf(const RunOutcome &run, const QString &path)
{
    for (const PageFacts &facts : run.pages) {
        if (QUrl(facts.address).path() == path)
            return &facts;
    }
    return nullptr;
}

bool anyEndsWith(const QStringList &list, const QString &tail)
{
    return std::any_of(list.cbegin(), list.cend(),
                       [&](const QString &item) { return item.endsWith(tail); });
}

} // namespace

class TestRenderedCrawl : public QObject
{
    Q_OBJECT

    LoopbackServer server;
    qm::browser::EnginePageRenderer renderer;

    qm::site::SiteCrawlOptions renderedOptions(int timeoutSeconds = 10) const
    {
        qm::site::SiteCrawlOptions options;
        options.mode = qm::site::LinkMode::Standard;
        options.audit = true;
        options.render = true;
        options.parallelRequests = 2;
        options.timeoutSeconds = timeoutSeconds;
        return options;
    }

    RunOutcome crawl(const QString &path, const qm::site::SiteCrawlOptions &options,
                     const std::function<void(SiteCrawl &)> &whileRunning = {},
                     qm::history::CrawlStore *store = nullptr)
    {
        qm::web::MetaTagStore tags;
        SiteCrawl crawl(tags);
        crawl.setRenderer(&renderer);
        crawl.setOptions(options);
        qm::web::PolitenessSettings politeness;
        politeness.userAgent = kUserAgent;
        crawl.setPoliteness(politeness);
        RunOutcome outcome;
        QObject::connect(&crawl, &SiteCrawl::auditAdded, &crawl,
                         [&](const qm::site::AuditBatch &batch) { outcome.pages += batch.pages; });
        std::optional<qm::history::CrawlRecorder> recorder;
        if (store) {
            recorder.emplace(*store, crawl);
            if (!recorder->begin(
                    {server.url(path), crawl.mode(), u"{}"_s, QDateTime::currentDateTimeUtc()}))
                qFatal("the run could not be stored");
        }
        QSignalSpy finished(&crawl, &SiteCrawl::finished);
        QElapsedTimer clock;
        clock.start();
        crawl.start(server.url(path));
        if (whileRunning)
            whileRunning(crawl);
        if (finished.isEmpty() && !finished.wait(60000))
            qFatal("the rendered crawl of %s never finished", qPrintable(path));
        outcome.elapsedMs = clock.elapsed();
        outcome.stopped = finished.at(0).at(0).toBool();
        outcome.problems = crawl.problems();
        outcome.fetches = crawl.fetchCount();
        outcome.viewsAtEnd = renderer.viewCount();
        if (recorder) {
            if (!recorder->failure().isEmpty())
                qFatal("the run was not stored: %s", qPrintable(recorder->failure()));
            outcome.storedRun = recorder->runId();
        }
        return outcome;
    }

private slots:
    void initTestCase()
    {
        server.route(u"/robots.txt"_s, reply(kRobots, "text/plain"));
        server.routeHtml(u"/"_s, kScriptedStart);
        server.route(u"/app.js"_s, reply(kAppScript, "text/javascript"));
        server.route(u"/private/data.json"_s, reply("{}", "application/json"));
        for (const QString &path :
             {u"/raw-only.html"_s, u"/written.html"_s, u"/home"_s, u"/after-alert.html"_s,
              u"/after-download.html"_s, u"/sent-link.html"_s, u"/popup.html"_s})
            server.routeHtml(path, kPlain);
        server.routeHtml(u"/alert.html"_s, kAlertPage);
        server.routeHtml(u"/download.html"_s, kDownloadPage);
        ScriptedReply file = reply(QByteArray(4096, 'x'), "application/octet-stream");
        file.headers.append(std::pair<QByteArray, QByteArray>("Content-Disposition",
                                                              "attachment; filename=file.bin"));
        server.route(u"/file.bin"_s, file);
        server.routeHtml(u"/loop.html"_s, kLoopPage);
    }

    // The links, title and canonical the scripts wrote are the page's; what they took away is
    // not; the differences are named; dialogs, downloads and new windows held nothing up.
    void readsThePageAsScriptsLeftIt()
    {
        QTemporaryDir folder;
        qm::history::CrawlStore store;
        QVERIFY(store.open(folder.filePath(u"crawls.db"_s)));
        const RunOutcome run = crawl(u"/"_s, renderedOptions(), {}, &store);
        QVERIFY(!run.stopped);
        const PageFacts *start = factsOf(run, u"/"_s);
        QVERIFY(start);
        QCOMPARE(start->page.title, u"Shown title"_s);
        QVERIFY(start->page.canonical.endsWith(u"/home"_s));
        QCOMPARE(start->page.h1, QStringList{u"Welcome"_s});
        QVERIFY(start->scripts.rendered);
        QVERIFY(anyEndsWith(start->scripts.renderedOnlyLinks, u"/written.html"_s));
        QVERIFY(anyEndsWith(start->scripts.renderedOnlyLinks, u"/alert.html"_s));
        QCOMPARE(start->scripts.sentOnlyLinks.size(), 1);
        QVERIFY(start->scripts.sentOnlyLinks.constFirst().endsWith(u"/raw-only.html"_s));
        // "Welcome old" became "Welcome written alert download".
        QCOMPARE(start->scripts.changedFacts,
                 (QStringList{u"title"_s, u"canonical"_s, u"words"_s}));
        // The crawl went where the scripts' links lead, and not where the removed one did.
        QVERIFY(factsOf(run, u"/written.html"_s));
        QVERIFY(!factsOf(run, u"/raw-only.html"_s));
        QCOMPARE(server.hits(u"/raw-only.html"_s), 0);
        // A page no script changes is rendered too, and shows no change.
        const PageFacts *plain = factsOf(run, u"/written.html"_s);
        QVERIFY(plain->scripts.rendered);
        QVERIFY(!plain->scripts.changedAnything());
        // The dialog answered at once; the download and the new window did nothing.
        QVERIFY(factsOf(run, u"/after-alert.html"_s));
        QVERIFY(factsOf(run, u"/after-download.html"_s));
        QCOMPARE(factsOf(run, u"/download.html"_s)->page.title, u"Download"_s);
        QCOMPARE(server.hits(u"/popup.html"_s), 0);
        QCOMPARE(server.hits(u"/file.bin?navigated"_s), 0);
        QVERIFY(run.problems.isEmpty());
        // The engine's pages are let go at the end.
        QCOMPARE(run.viewsAtEnd, 0);
        // The stored run names the differences as issues, page by page.
        qm::history::AuditStore audit(store);
        const auto issues = audit.issues(run.storedRun);
        QVERIFY2(issues.ok(), qPrintable(issues.errorText()));
        QStringList renderedOnly;
        QStringList changed;
        for (const qm::audit::SiteIssue &issue : issues.value()) {
            for (const qm::audit::IssuePage &page : issue.pages) {
                const QString entry = QUrl(page.page).path() + u' ' + QUrl(page.target).path();
                if (issue.id == u"rendered-only-links")
                    renderedOnly.append(entry);
                else if (issue.id == u"script-changed-facts")
                    changed.append(QUrl(page.page).path() + u' ' + page.target);
            }
        }
        QCOMPARE(renderedOnly,
                 (QStringList{u"/ /written.html"_s, u"/ /alert.html"_s, u"/ /download.html"_s,
                              u"/alert.html /after-alert.html"_s,
                              u"/download.html /after-download.html"_s}));
        QCOMPARE(changed, (QStringList{u"/ title"_s, u"/ canonical"_s, u"/ words"_s,
                                       u"/alert.html words"_s, u"/download.html words"_s}));
        // The report has a section of them: three links written and one taken away on "/".
        const auto data = qm::report::readAuditReport(store, run.storedRun, {});
        QVERIFY2(data.ok(), qPrintable(data.errorText()));
        QCOMPARE(data.value().scriptChanges.size(), 3);
        const QString html = qm::report::auditReportHtml(data.value());
        QVERIFY(html.contains(u"<td class=\"n\">3</td><td class=\"n\">1</td><td>title, "
                              u"canonical, words</td>"_s));
    }

    // The engine's requests keep the run's politeness: robots.txt and the User-Agent.
    void engineRequestsArePolite()
    {
        const int before = server.hits(u"/app.js"_s);
        const int fetchesBefore = server.totalHits();
        const RunOutcome run = crawl(u"/"_s, renderedOptions());
        QCOMPARE(server.hits(u"/app.js"_s), before + 1);
        QCOMPARE(server.hits(u"/private/data.json"_s), 0);
        for (const qm::testing::ReceivedRequest &request : server.receivedRequests()) {
            if (request.target == u"/app.js"_s)
                QCOMPARE(QString::fromUtf8(request.userAgent), kUserAgent);
        }
        // Every request the run made is counted, the engine's among them.
        QCOMPARE(run.fetches, server.totalHits() - fetchesBefore);
        QCOMPARE(renderer.requestCounts().refused, 1);
    }

    // A script that never returns ends at the time-out with a named problem; the page is read
    // as sent, so its links are still followed.
    void scriptThatNeverEndsTimesOut()
    {
        const RunOutcome run = crawl(u"/loop.html"_s, renderedOptions(3));
        QVERIFY(!run.stopped);
        QCOMPARE(run.problems.size(), 1);
        QCOMPARE(run.problems.constFirst().error, qm::web::kScriptsUnfinished);
        QVERIFY(run.problems.constFirst().url.endsWith(u"/loop.html"_s));
        QVERIFY(factsOf(run, u"/sent-link.html"_s));
        const PageFacts *loop = factsOf(run, u"/loop.html"_s);
        QCOMPARE(loop->page.title, u"Loop"_s);
        QVERIFY(!loop->scripts.rendered);
        QCOMPARE(run.viewsAtEnd, 0);
    }

    // quillomat-cli hands `audit --render` to its browser helper, which crawls as above.
    void commandLineRendersThroughItsHelper()
    {
        QTemporaryDir folder;
        const qm::testing::CliRun run =
            qm::testing::runCli({u"audit"_s, u"--render"_s, u"--json"_s, u"--quiet"_s,
                                 u"--timeout"_s, u"10"_s, u"--user-agent"_s, kUserAgent, u"--db"_s,
                                 folder.filePath(u"crawls.db"_s), server.url(u"/"_s)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QStringList renderedOnly;
        for (const QJsonValue &issue : result.value(u"issues"_s).toArray()) {
            if (issue[u"id"_s].toString() != u"rendered-only-links")
                continue;
            for (const QJsonValue &page : issue[u"pages"_s].toArray())
                renderedOnly.append(QUrl(page[u"target"_s].toString()).path());
        }
        QVERIFY2(renderedOnly.contains(u"/written.html"_s), qPrintable(run.out.left(2000)));
        QVERIFY(result.value(u"settings"_s).toObject().value(u"render"_s).toBool());

        const qm::testing::CliRun classic =
            qm::testing::runCli({u"site"_s, u"--render"_s, server.url(u"/"_s)});
        QCOMPARE(classic.exitCode, 2);
        QVERIFY2(classic.err.contains(u"--render needs --standard"_s), qPrintable(classic.err));
    }

    // Stop ends the run at once, the engine's pages with it.
    void stopStopsTheEngine()
    {
        const RunOutcome run =
            crawl(u"/loop.html"_s, renderedOptions(30), [this](SiteCrawl &crawl) {
                QTRY_VERIFY_WITH_TIMEOUT(renderer.viewCount() > 0, 20000);
                crawl.stop();
            });
        QVERIFY(run.stopped);
        QVERIFY2(run.elapsedMs < 20000, "Stop waited for the time-out");
        QCOMPARE(run.viewsAtEnd, 0);
    }
};

int main(int argc, char *argv[])
{
    qm::browser::prepareEngineEnvironment();
    QApplication app(argc, argv);
    TestRenderedCrawl test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_renderedcrawl.moc"
