/*
 * Checks the HTML audit report as the browser engine renders it. Each test runs the command line
 * to write a report, loads the file with the page loader and reads the DOM back with the test's
 * own scripts. One test compares the fixture site's counts, issues, charts and tables with fixed
 * values. The other crawls a loopback page twice, with markup and script in its title, anchors and
 * addresses, and reports the second run against the first. It then checks that all of that shows
 * as text.
 */
#include "browser/engineenvironment.h"
#include "browser/pageloader.h"
#include "core/history/auditfixture.h"
#include "support/clirunner.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

using qm::testing::CliRun;
using qm::testing::LoopbackServer;
using qm::testing::runCli;

namespace {

// Reads the loaded report back from the engine: a script of the test's own (the report's
// policy forbids the page any script) that returns one JSON text.
QJsonObject readBack(QWebEnginePage *page, const QString &script)
{
    QString json;
    bool done = false;
    // Wrapping the script in a function inside JSON.stringify lets it use return and hand back one
    // string; ApplicationWorld runs it in an isolated world apart from the page's own script
    // context.
    page->runJavaScript(QStringLiteral("JSON.stringify((function(){") + script +
                            QStringLiteral("})())"),
                        QWebEngineScript::ApplicationWorld, [&](const QVariant &result) {
                            json = result.toString();
                            done = true;
                        });
    // qWaitFor keeps the event loop turning so the callback can run; with no answer within 30 s,
    // qFatal ends the whole test process.
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        qFatal("the engine never answered");
    // Text that is not a JSON object gives an empty object, so the later comparisons fail on
    // missing values.
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// What the DOM holds that a hostile page could have put there.
const char kInjected[] = R"(
    let handlers = 0;
    for (const e of document.querySelectorAll('*'))
        for (const a of e.attributes)
            if (a.name.startsWith('on')) ++handlers;
    const badLinks = [...document.querySelectorAll('a[href]')]
        .map(a => a.getAttribute('href'))
        .filter(h => !h.startsWith('#') && !h.startsWith('http://') && !h.startsWith('https://'));
    return {scripts: document.scripts.length, images: document.images.length,
            iframes: document.querySelectorAll('iframe,object,embed,form').length,
            handlers: handlers, badLinks: badLinks, text: document.body.innerText,
            policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]')
                        .getAttribute('content')};
)";

void loadReport(qm::browser::PageLoader &loader, const QString &path)
{
    // The spy is made before load so a loaded signal sent at once is not missed; the signal's
    // first argument says whether the load succeeded.
    QSignalSpy loaded(&loader, &qm::browser::PageLoader::loaded);
    loader.load(QUrl::fromLocalFile(path));
    if (!loaded.wait(90000))
        qFatal("the report never loaded");
    QVERIFY(loaded.at(0).at(0).toBool());
}

} // namespace

class TestAuditReport : public QObject
{
    Q_OBJECT

private slots:
    // Serves the fixture site once for the whole test case; m_fixture stays up while fixtureReport
    // crawls it.
    void initTestCase() { qm::testing::serveAuditSite(m_fixture); }

    // The fixture audit's report holds its counts, issues and pages, as the engine shows it.
    void fixtureReport()
    {
        const QString path = m_dir.filePath(u"fixture.html"_qs);
        // The audit crawls the fixture from its root and writes the report to path; exit code 0 is
        // required before anything is loaded.
        const CliRun run =
            runCli({u"audit"_qs, u"--report"_qs, path, u"--quiet"_qs, m_fixture.url(u"/"_qs)});
        QCOMPARE(run.exitCode, 0);
        qm::browser::PageLoader loader;
        loadReport(loader, path);
        const QJsonObject dom = readBack(loader.page(), QStringLiteral(R"(
            const issue = id => document.querySelector('section[data-issue="' + id + '"]');
            const rows = id => [...issue(id).querySelectorAll('tr.issue-page')]
                .map(r => [...r.cells].map(c => c.innerText));
            const bars = [...document.querySelectorAll('svg g.bar')]
                .map(g => g.querySelector('text').textContent + '=' +
                          g.querySelector('text.value').textContent);
            return {pages: document.getElementById('page-count').textContent,
                    issues: document.querySelectorAll('section.issue').length,
                    charts: document.querySelectorAll('svg').length, bars: bars,
                    brokenCount: issue('broken-link').querySelector('.page-count').textContent,
                    broken: rows('broken-link'), near: rows('near-duplicate'),
                    thresholds: document.getElementById('thresholds').innerText,
                    run: document.getElementById('run').innerText};
        )"));
        QCOMPARE(dom.value(u"pages"_qs).toString(), u"30"_qs);
        QCOMPARE(dom.value(u"issues"_qs).toInt(), 23);
        QCOMPARE(dom.value(u"charts"_qs).toInt(), 4);
        const QStringList bars = dom.value(u"bars"_qs).toVariant().toStringList();
        // Each bar reads label=value; on a miss the message lists every bar that was found.
        for (const QString &bar : {u"2xx=28"_qs, u"3xx=1"_qs, u"4xx=1"_qs, u"indexable=24"_qs,
                                   u"1=28"_qs, u"error=4"_qs})
            QVERIFY2(bars.contains(bar), qPrintable(bars.join(u' ')));
        QCOMPARE(dom.value(u"brokenCount"_qs).toString(), u"2"_qs);
        const QString h = m_fixture.baseUrl();
        const QJsonArray broken = dom.value(u"broken"_qs).toArray();
        QCOMPARE(broken.size(), 2);
        // A broken-link row's cells are the linking page, the missing target and the anchor text.
        QCOMPARE(broken.first().toArray(),
                 (QJsonArray{QString(h + u"/"_qs), QString(h + u"/missing.html"_qs),
                             u"Go to missing.html"_qs}));
        QCOMPARE(dom.value(u"near"_qs).toArray().size(), 2);
        // innerText separates a table row's cells with a tab, which is why the expected texts hold
        // \t.
        QVERIFY(dom.value(u"thresholds"_qs).toString().contains(u"title-max-length\t60"_qs));
        QVERIFY(dom.value(u"run"_qs).toString().contains(u"Mode\tstandard"_qs));
        saveScreenshot(path);
    }

    // Titles, anchors and addresses that hold markup or script show as text: nothing of the
    // site becomes an element, a handler or a link that runs script.
    void hostileSiteShowsText()
    {
        LoopbackServer site;
        const QString title = u"<script>document.title='owned'</script>Home javascript:alert(4)"_qs;
        const QString anchor = u"\"><img src=x onerror=alert(2)>"_qs;
        // The page's markup holds the hostile texts as a site would send them: the title as
        // raw text (a title element's content is never markup), the rest as references.
        const auto page = [](const QString &pageTitle) {
            return (u"<!DOCTYPE html><html><head><title>"_qs + pageTitle +
                    u"</title></head><body><h1>Home</h1>"
                    "<a href=\"/gone&quot;&gt;&lt;img src=x onerror=alert(1)&gt;.html\">"
                    "&quot;&gt;&lt;img src=x onerror=alert(2)&gt;</a>"
                    "<a href=\"javascript:alert(3)\">javascript:alert(3)</a></body></html>"_qs)
                .toUtf8();
        };
        // The first run crawls a plain title, which gives the comparison an old value to set the
        // hostile one against.
        site.routeHtml(u"/"_qs, page(u"A plain title"_qs));
        // The start address itself carries markup in its query, which the report must show as an
        // address.
        const QString start = site.url(u"/?q=\"><script>alert(5)</script>"_qs);
        QTemporaryDir dir;
        const QString db = dir.filePath(u"runs.sqlite"_qs);
        QCOMPARE(runCli({u"audit"_qs, u"--db"_qs, db, u"--quiet"_qs, start}).exitCode, 0);
        // The second run's title holds a script, so the comparison shows it as the new value.
        site.routeHtml(u"/"_qs, page(title));
        QCOMPARE(runCli({u"audit"_qs, u"--db"_qs, db, u"--quiet"_qs, start}).exitCode, 0);
        const QString path = dir.filePath(u"hostile.html"_qs);
        // crawl-report writes run 2 compared with run 1 to path; on failure the message is the
        // command's error output.
        const CliRun report = runCli({u"crawl-report"_qs, u"2"_qs, u"--since"_qs, u"1"_qs,
                                      u"--db"_qs, db, u"--out"_qs, path});
        QVERIFY2(report.exitCode == 0, qPrintable(report.err));

        qm::browser::PageLoader loader;
        loadReport(loader, path);
        // kInjected counts what hostile markup could have become: scripts, images, frames, objects
        // and forms, on* attributes, and links that are neither fragments nor http(s) addresses.
        const QJsonObject dom = readBack(loader.page(), QString::fromUtf8(kInjected));
        QCOMPARE(dom.value(u"scripts"_qs).toInt(), 0);
        QCOMPARE(dom.value(u"images"_qs).toInt(), 0);
        QCOMPARE(dom.value(u"iframes"_qs).toInt(), 0);
        QCOMPARE(dom.value(u"handlers"_qs).toInt(), 0);
        QCOMPARE(dom.value(u"badLinks"_qs).toArray(), QJsonArray());
        // The report carries its own Content-Security-Policy meta tag, and that policy must start
        // by allowing nothing.
        QVERIFY(dom.value(u"policy"_qs).toString().startsWith(u"default-src 'none'"_qs));
        const QString text = dom.value(u"text"_qs).toString();
        // Each hostile text, the start address's query among them, must appear in the shown text
        // exactly as written.
        for (const QString &shown : {title, anchor, u"\"><script>alert(5)</script>"_qs})
            QVERIFY2(text.contains(shown), qPrintable(shown + u"\n"_qs + text));
        // The document's title is the report's own, not the page's hostile title.
        QVERIFY(loader.page()->title().startsWith(u"Site audit: "_qs));
    }

private:
    // With QUILLOMAT_REPORT_SHOT set (under a display), the report as the engine draws it.
    static void saveScreenshot(const QString &path)
    {
        // Without QUILLOMAT_REPORT_SHOT nothing is saved; otherwise a 1280 by 1000 view is loaded,
        // shown and given 1.5 s to paint before it is grabbed into the named file.
        const QString shot = qEnvironmentVariable("QUILLOMAT_REPORT_SHOT");
        if (shot.isEmpty())
            return;
        QWebEngineView view;
        view.resize(1280, 1000);
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.load(QUrl::fromLocalFile(path));
        view.show();
        QVERIFY(loaded.wait(60000));
        QTest::qWait(1500); // let the engine paint
        QVERIFY(view.grab().save(shot));
    }

    LoopbackServer m_fixture;
    // The fixture report's file lives here until the test object is destroyed.
    QTemporaryDir m_dir;
};

int main(int argc, char *argv[])
{
    qm::browser::prepareEngineEnvironment();
    // QApplication rather than QCoreApplication, since saveScreenshot shows a QWebEngineView
    // widget.
    QApplication app(argc, argv);
    TestAuditReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_auditreport.moc"
