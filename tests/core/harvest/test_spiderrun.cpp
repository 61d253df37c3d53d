// The spider run against loopback result pages: link choice, visit, log, stop, parallel fetching.
#include "harvest/fullharvest.h"
#include "harvest/harvestsession.h"
#include "harvest/spiderrun.h"
#include "support/loopbackserver.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <limits>

using namespace qm::harvest;
using namespace Qt::StringLiterals;
using qm::testing::LoopbackServer;
using qm::testing::ScriptedReply;
using qm::web::DocumentElement;
using qm::web::DocumentElements;

// Registers ScriptedReply with the meta-type system; without it, QTest::addColumn<ScriptedReply>
// in the failed-page data could not store whole scripted replies as test data.
Q_DECLARE_METATYPE(qm::testing::ScriptedReply)

namespace {

// The harness installs this clock, so every time stamp the session writes is the same moment. With
// the US English locale that moment prints as kTimeText, which lets whole logs be compared as
// exact strings.
const QDateTime kFixedTime(QDate(2024, 3, 5), QTime(14, 7, 9));
const QString kTimeText = QStringLiteral("3/5/24 2:07:09 PM");
// The text a run appends to the log when it ends. Tests look for it at the log's end, and after a
// stop they look for it twice in a row.
const QString kEnd =
    QStringLiteral("\r\n\r\n") + kTimeText + QStringLiteral(" - Process Complete ");
const QString kStart = kTimeText + QStringLiteral(" - Starting Spider\r\n");

// Builds a minimal result page. A null keywords or description argument leaves that meta tag out
// entirely; an empty but non-null array would still emit the tag with empty content, because only
// isNull is checked.
QByteArray page(const QByteArray &title, const QByteArray &keywords, const QByteArray &description)
{
    QByteArray html = "<html><head><title>" + title + "</title>";
    if (!keywords.isNull())
        html += "<meta name=\"keywords\" content=\"" + keywords + "\">";
    if (!description.isNull())
        html += "<meta name=\"description\" content=\"" + description + "\">";
    return html + "</head><body>text</body></html>";
}

// A link element: the run only takes targets from elements whose tag is exactly "A", with the
// target in the third field.
DocumentElement anchor(const QString &target)
{
    return {QStringLiteral("A"), QString(), target};
}

// A non-link element with no value; it fills the document so links are not adjacent, and the run
// must pass over it.
DocumentElement other(const QString &tag)
{
    return {tag, QString(), qm::web::noElementValue};
}

// Five result pages, each with a title, keywords and a description.
void routeFivePages(LoopbackServer &server, int delayOfThird = 0)
{
    // Page four has no keywords tag, so its log line reads "No keywords found" instead of
    // "Searching for keywords". Page five has no description, so it adds only a title to the meta
    // tag list.
    server.routeHtml(QStringLiteral("/p1"), page("One", "seo, tools", "seo tools for seo"));
    server.routeHtml(QStringLiteral("/p2"), page("Two", "tools,SEO,web", "web tools"));
    // Page three is routed as a scripted reply rather than plain HTML so that tests can delay it,
    // either past the fetch time-out or long enough to stop the run while it is in flight.
    ScriptedReply third = ScriptedReply::html(page("Three", "ranking", "ranking seo"));
    third.delayMs = delayOfThird;
    server.route(QStringLiteral("/p3"), third);
    server.routeHtml(QStringLiteral("/p4"), page("Four", QByteArray(), "no keywords here"));
    server.routeHtml(QStringLiteral("/p5"), page("Five", "links", QByteArray()));
}

// Anchors for /p1 to /p5 appear in page order, each followed by a DIV, after HTML and BODY
// elements. The run's link order, and so the log order, is therefore page one to five.
DocumentElements fivePageDocument(const LoopbackServer &server)
{
    DocumentElements elements{other(QStringLiteral("HTML")), other(QStringLiteral("BODY"))};
    for (int n = 1; n <= 5; ++n) {
        elements.append(anchor(server.url(QStringLiteral("/p%1").arg(n))));
        elements.append(other(QStringLiteral("DIV")));
    }
    return elements;
}

// Couples a session with a run that works on it. The session is declared first, so it is
// constructed before the run that takes it by reference; swapping the two members would hand the
// run an unconstructed session.
struct Harness
{
    HarvestSession session;
    SpiderRun run{session};

    Harness()
    {
        // Fixing the clock and the locale here is what makes the kStart and kEnd texts match the
        // log exactly.
        session.setClock([] { return kFixedTime; });
        session.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // The spy is attached before start so the finished signal cannot arrive before anything
    // listens. This returns false either when start refuses, for example while another run is
    // going, or when no finish comes within 20 seconds.
    bool runToEnd(const DocumentElements &elements, const HarvestSettings &settings)
    {
        QSignalSpy finished(&run, &SpiderRun::finished);
        if (!run.start(elements, settings))
            return false;
        return finished.wait(20000);
    }
};

// The maximum is passed as text, as it comes from the options, and parsed by
// SpiderRun::maximumPages. The default of "10" is above the five pages most tests serve, so every
// link is visited.
HarvestSettings withParallel(int parallel, const QString &maxPages = QStringLiteral("10"))
{
    HarvestSettings settings;
    settings.parallelRequests = parallel;
    settings.maxPages = maxPages;
    return settings;
}

// A fixed user agent, which the robots.txt test expects to find on every request the server
// receives.
qm::web::PolitenessSettings politeness()
{
    qm::web::PolitenessSettings settings;
    settings.userAgent = u"Quillomat/1.2.3 (+http://www.vandrel.example/)"_s;
    return settings;
}

// Flattens each row to keyword|percent|appears, so a whole list can be checked with one QCOMPARE
// and a mismatch shows every column.
QStringList keywordTexts(const KeywordList &list)
{
    QStringList texts;
    for (const KeywordRow &row : list.rows())
        texts << row.keyword + u'|' + row.percent + u'|' + row.appears;
    return texts;
}

QStringList metaTagTexts(const MetaTagList &list)
{
    QStringList texts;
    for (const MetaTagRow &row : list.rows())
        texts << row.name + u'|' + row.content + u'|' + row.appears;
    return texts;
}

// A harvest of many pages already scanned, so that its statistics take a while to work out:
// ten keywords a page, some shared, several of them in the page's description.
void scanLargeHarvest(HarvestSession &session, int pages)
{
    for (int n = 0; n < pages; ++n) {
        QStringList keywords;
        for (int k = 0; k < 10; ++k)
            keywords << (k % 3 == 0 ? u"shared %1"_s.arg((n + k) % 97)
                                    : u"item%1 kind%2"_s.arg(n).arg(k));
        const QString html =
            QString::fromUtf8(page("Page", keywords.join(u',').toUtf8(),
                                   (keywords.at(1) + u" and "_s + keywords.at(3)).toUtf8()));
        // Tags go straight into the tag store in the Harvest form under a distinct address per
        // page, so no server is needed to build a large harvest.
        session.tagStore().scanMetaTags(html, u"http://site.example/%1"_s.arg(n),
                                        qm::web::MetaTagStore::ScanForm::Harvest);
    }
}

// A full harvest of a document without links: the harvest as it stands is tallied.
HarvestSettings noPages()
{
    // A maximum of "0" ends a run right after its start line, with no fetch at all. A full harvest
    // run this way only works out statistics for the tags already in the harvest.
    return withParallel(1, u"0"_s);
}

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without the suffix.
class TestSpiderRun : public QObject
{
    Q_OBJECT

private slots:
    void collectsExcludesAndSkipsDuplicates_data();
    void collectsExcludesAndSkipsDuplicates();
    void visitsPagesLogsAndLists_data();
    void visitsPagesLogsAndLists();
    void maximumThatIsNoWholeNumberEndsAfterStartLine_data();
    void maximumThatIsNoWholeNumberEndsAfterStartLine();
    void maximumPagesReadsNumbers_data();
    void maximumPagesReadsNumbers();
    void linkTimeoutReadsTheOptionsText_data();
    void linkTimeoutReadsTheOptionsText();
    void javascriptAndOtherSchemesTakeAPlaceButAreNeverFetched();
    void timedOutPageIsLoggedAndRunGoesOn();
    void failedPageIsLoggedAsFailedAndRunGoesOn_data();
    void failedPageIsLoggedAsFailedAndRunGoesOn();
    void stopDuringThirdFetch_data();
    void stopDuringThirdFetch();
    void secondStartIsRefusedWhileRunning();
    void twoRunsInARowAddUpAndContinueTheEndLine();
    void fullHarvestAsksOnlyWhenTagsExistAndBuildsStatistics_data();
    void fullHarvestAsksOnlyWhenTagsExistAndBuildsStatistics();
    void statisticsComeAfterTheRunsEnd();
    void abandonedStatisticsNeverComplete();
    void politeRunSkipsWhatRobotsTxtDisallows();
    void politeRunWaitsOutTooManyRequests();
};

void TestSpiderRun::collectsExcludesAndSkipsDuplicates_data()
{
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QStringList>("expected");
    const QString h = QStringLiteral("http://127.0.0.1:1");
    // With default settings, links that contain certain lowercase words or end in certain file
    // types are dropped. "/Google" survives because the match is case sensitive.
    QTest::newRow("default words exclude, letter case counts")
        << QStringList{h + u"/a"_s,
                       u"http://www.google.com/x"_s,
                       h + u"/Google"_s,
                       h + u"/file.pdf"_s,
                       u"http://search.yahoo.com/"_s,
                       h + u"/aol"_s,
                       h + u"/d.doc"_s,
                       h + u"/s.xls"_s}
        << QStringList{h + u"/a"_s, h + u"/Google"_s};
    // A later link that extends an earlier one on the same site counts as a duplicate. The reverse
    // order keeps both, because the home page does not extend the deeper address.
    QTest::newRow("home first keeps only the home page")
        << QStringList{u"http://site.example/"_s, u"http://site.example/deeper/page.html"_s}
        << QStringList{u"http://site.example/"_s};
    QTest::newRow("deeper page first keeps both")
        << QStringList{u"http://site.example/deeper/page.html"_s, u"http://site.example/"_s}
        << QStringList{u"http://site.example/deeper/page.html"_s, u"http://site.example/"_s};
    QTest::newRow("the same address twice is one link")
        << QStringList{u"http://site.example/a"_s, u"http://site.example/a"_s}
        << QStringList{u"http://site.example/a"_s};
    // Scheme alone does not separate links: the http link still counts as extending the https one
    // collected before it.
    QTest::newRow("https counts as a scheme in the duplicate test")
        << QStringList{u"https://site.example/"_s, u"http://site.example/other"_s}
        << QStringList{u"https://site.example/"_s};
    QTest::newRow("empty targets are passed over, blanks trimmed")
        << QStringList{QString(), u"  http://site.example/b  "_s}
        << QStringList{u"http://site.example/b"_s};
}

void TestSpiderRun::collectsExcludesAndSkipsDuplicates()
{
    QFETCH(QStringList, targets);
    QFETCH(QStringList, expected);
    // The run is started and stopped at once, so links() holds only what start collected from the
    // document.
    LoopbackServer server; // nothing of it is reached: the run is stopped right away
    DocumentElements elements{other(QStringLiteral("P"))};
    for (const QString &target : targets)
        elements.append(anchor(target));
    // An element that is not exactly u"A"_s never counts.
    elements.append({QStringLiteral("a"), QString(), QStringLiteral("http://lower.example/")});
    elements.append({QStringLiteral("AREA"), QString(), QStringLiteral("http://area.example/")});
    Harness harness;
    QSignalSpy finished(&harness.run, &SpiderRun::finished);
    QVERIFY(harness.run.start(elements, HarvestSettings()));
    harness.run.stop();
    QVERIFY(finished.wait(20000));
    QCOMPARE(harness.run.links(), expected);
}

// Thirty-two parallel fetches is more than the five links, so every page is requested at once.
void TestSpiderRun::visitsPagesLogsAndLists_data()
{
    QTest::addColumn<int>("parallel");
    QTest::newRow("one page at a time") << 1;
    QTest::newRow("four pages at a time") << 4;
    QTest::newRow("more at a time than there are pages") << 32;
}

void TestSpiderRun::visitsPagesLogsAndLists()
{
    QFETCH(int, parallel);
    LoopbackServer server;
    routeFivePages(server);
    // The second page is the slowest, so with several fetches at once later pages come first.
    ScriptedReply slow = ScriptedReply::html(page("Two", "tools,SEO,web", "web tools"));
    slow.delayMs = 300;
    server.route(QStringLiteral("/p2"), slow);
    Harness harness;
    QSignalSpy progress(&harness.session, &HarvestSession::progressChanged);
    QVERIFY(harness.runToEnd(fivePageDocument(server), withParallel(parallel)));

    const auto url = [&](int n) {
        return server.url(QStringLiteral("/p%1").arg(n));
    };
    const QString expectedLog =
        kStart + url(1) + u" downloaded\r\n - Searching for keywords in "_s + url(1) + u"\r\n"_s +
        url(2) + u" downloaded\r\n - Searching for keywords in "_s + url(2) + u"\r\n"_s + url(3) +
        u" downloaded\r\n - Searching for keywords in "_s + url(3) + u"\r\n"_s + url(4) +
        u" downloaded\r\n - No keywords found in "_s + url(4) + u"\r\n"_s + url(5) +
        u" downloaded\r\n - Searching for keywords in "_s + url(5) + u"\r\n"_s + kEnd;
    // The log must be identical for every parallel setting, down to the CRLF line ends and the
    // single end line.
    QCOMPARE(harness.session.log().text(), expectedLog);
    QCOMPARE(harness.session.pagesFetched(), 5);
    // One request per page: nothing is fetched twice, however many fetches run at once.
    QCOMPARE(server.totalHits(), 5);

    // seo, u" tools"_s, tools, SEO (same as seo), web, ranking, links: six rows.
    QCOMPARE(keywordTexts(harness.session.keywordList()),
             (QStringList{u"seo|16.667|1"_s, u" tools|16.667|1"_s, u"tools|16.667|1"_s,
                          u"web|16.667|1"_s, u"ranking|16.667|1"_s, u"links|16.667|1"_s}));
    QCOMPARE(harness.session.keywordList().caption(), QStringLiteral("6 keywords stolen"));
    // Only titles and descriptions are listed, in page order. Keywords tags are not listed, and
    // page five adds a title only, so there are nine rows.
    QCOMPARE(metaTagTexts(harness.session.metaTagList()),
             (QStringList{u"Title|One|1"_s, u"description|seo tools for seo|1"_s, u"Title|Two|1"_s,
                          u"description|web tools|1"_s, u"Title|Three|1"_s,
                          u"description|ranking seo|1"_s, u"Title|Four|1"_s,
                          u"description|no keywords here|1"_s, u"Title|Five|1"_s}));

    QList<double> values;
    // progressChanged carries the percentage first. Five links give steps of 100 / 5 = 20,
    // starting from the 0 sent at start.
    for (const QList<QVariant> &signal : progress)
        values << signal.at(0).toDouble();
    QCOMPARE(values, (QList<double>{0, 20, 40, 60, 80, 100}));
    // After finishing, all three state flags are cleared; a normal end is not reported as a stop.
    QVERIFY(!harness.run.isRunning());
    QVERIFY(!harness.run.isVisiting());
    QVERIFY(!harness.run.isStopped());
}

// Every text that is not a whole number of at least one stops the run before any fetch, including
// zero written as "0.0", fractions below one, "inf" and hexadecimal. Leading and trailing blanks,
// a plus sign, a zero fraction and exponent forms are accepted: "0.3E1" is 3. Values past the int
// or double range are clamped rather than refused, so all five links are fetched.
void TestSpiderRun::maximumThatIsNoWholeNumberEndsAfterStartLine_data()
{
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<int>("fetched");
    QTest::newRow("letters") << QStringLiteral("ten") << 0;
    QTest::newRow("zero") << QStringLiteral("0") << 0;
    QTest::newRow("zero written as a fraction") << QStringLiteral("0.0") << 0;
    QTest::newRow("negative") << QStringLiteral("-3") << 0;
    QTest::newRow("negative exponent form") << QStringLiteral("-2e0") << 0;
    QTest::newRow("not whole") << QStringLiteral("2.5") << 0;
    QTest::newRow("below one") << QStringLiteral("0.5e0") << 0;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("infinity is no number") << QStringLiteral("inf") << 0;
    QTest::newRow("hexadecimal is no number") << QStringLiteral("0x2") << 0;
    QTest::newRow("two with blanks") << QStringLiteral(" 2 ") << 2;
    QTest::newRow("two with a zero fraction") << QStringLiteral("2.0") << 2;
    QTest::newRow("two with a plus") << QStringLiteral("+2") << 2;
    QTest::newRow("two in exponent form") << QStringLiteral("2e0") << 2;
    QTest::newRow("three as a fraction times ten") << QStringLiteral("0.3E1") << 3;
    QTest::newRow("past the int range") << QStringLiteral("99999999999") << 5;
    QTest::newRow("past the double range") << QStringLiteral("1e400") << 5;
}

void TestSpiderRun::maximumPagesReadsNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maximum");
    QTest::newRow("ten") << QStringLiteral("10") << 10;
    QTest::newRow("ten with a zero fraction") << QStringLiteral("10.0") << 10;
    QTest::newRow("ten in exponent form") << QStringLiteral("1e1") << 10;
    QTest::newRow("ten with a point only") << QStringLiteral("10.") << 10;
    QTest::newRow("largest int") << QStringLiteral("2147483647") << std::numeric_limits<int>::max();
    // Whole numbers beyond int clamp to the largest int, but a fraction stays refused even when
    // its value is past the range.
    QTest::newRow("one past the largest int")
        << QStringLiteral("2147483648") << std::numeric_limits<int>::max();
    QTest::newRow("far past the int range")
        << QStringLiteral("1e30") << std::numeric_limits<int>::max();
    QTest::newRow("not whole past the int range") << QStringLiteral("2147483647.5") << 0;
    QTest::newRow("point alone") << QStringLiteral(".") << 0;
    QTest::newRow("exponent alone") << QStringLiteral("e1") << 0;
    QTest::newRow("nan") << QStringLiteral("nan") << 0;
}

void TestSpiderRun::maximumPagesReadsNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, maximum);
    QCOMPARE(SpiderRun::maximumPages(text), maximum);
}

// Unlike the maximum, the time-out reads only leading digits after blanks: "7s" gives 7 and " 2.9"
// gives 2. Any result below one second falls back to SpiderRun::kFetchTimeoutSeconds.
void TestSpiderRun::linkTimeoutReadsTheOptionsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("seconds");
    const qint64 fallback = SpiderRun::kFetchTimeoutSeconds;
    QTest::newRow("default box") << QStringLiteral("10") << qint64(10);
    QTest::newRow("largest the box takes") << QStringLiteral("99") << qint64(99);
    QTest::newRow("digits then text") << QStringLiteral("7s") << qint64(7);
    QTest::newRow("fraction cut") << QStringLiteral(" 2.9") << qint64(2);
    QTest::newRow("blank keeps the limit") << QString() << fallback;
    QTest::newRow("zero keeps the limit") << QStringLiteral("0") << fallback;
    QTest::newRow("under a second keeps the limit") << QStringLiteral("0.5") << fallback;
    QTest::newRow("text keeps the limit") << QStringLiteral("abc") << fallback;
}

void TestSpiderRun::linkTimeoutReadsTheOptionsText()
{
    QFETCH(QString, text);
    QFETCH(qint64, seconds);
    QCOMPARE(SpiderRun::linkTimeoutSeconds(text), seconds);
}

void TestSpiderRun::maximumThatIsNoWholeNumberEndsAfterStartLine()
{
    QFETCH(QString, maximum);
    QFETCH(int, fetched);
    LoopbackServer server;
    routeFivePages(server);
    Harness harness;
    // visitingChanged is counted to show that a run refused by its maximum never enters the
    // visiting state at all.
    QSignalSpy stopState(&harness.run, &SpiderRun::visitingChanged);
    QVERIFY(harness.runToEnd(fivePageDocument(server), withParallel(4, maximum)));
    QCOMPARE(server.totalHits(), fetched);
    QCOMPARE(harness.session.pagesFetched(), fetched);
    if (fetched == 0) {
        // With nothing to fetch, the log holds only the start line: no end line is written and no
        // link is kept.
        QCOMPARE(harness.session.log().text(), kStart);
        QVERIFY(stopState.isEmpty()); // no link was ever visited
        QVERIFY(harness.run.links().isEmpty());
    } else {
        // Only as many links are collected as the maximum allows, and the five served pages cap
        // the clamped rows at five.
        QCOMPARE(harness.run.links().size(), fetched);
        QVERIFY(harness.session.log().text().endsWith(kEnd));
    }
}

// Non-http targets such as javascript: and mailto: each take one of the three places the maximum
// allows but are never requested, so /p2 misses out. Progress still reaches 100 because the
// skipped places count as done, and the log never names them.
void TestSpiderRun::javascriptAndOtherSchemesTakeAPlaceButAreNeverFetched()
{
    LoopbackServer server;
    routeFivePages(server);
    const DocumentElements elements{anchor(QStringLiteral("javascript:void(0)")),
                                    anchor(QStringLiteral("mailto:someone@site.example")),
                                    anchor(server.url(QStringLiteral("/p1"))),
                                    anchor(server.url(QStringLiteral("/p2")))};
    Harness harness;
    QVERIFY(harness.runToEnd(elements, withParallel(2, QStringLiteral("3"))));
    QCOMPARE(harness.run.links(),
             (QStringList{u"javascript:void(0)"_s, u"mailto:someone@site.example"_s,
                          server.url(QStringLiteral("/p1"))}));
    QCOMPARE(server.totalHits(), 1);
    QCOMPARE(harness.session.pagesFetched(), 1);
    QCOMPARE(harness.session.progress(), 100.0);
    QVERIFY(!harness.session.log().text().contains(QLatin1String("javascript")));
}

void TestSpiderRun::timedOutPageIsLoggedAndRunGoesOn()
{
    LoopbackServer server;
    // Page three is held for 2.5 seconds while the time-out is one second. With one fetch at a
    // time, the time-out line comes directly before page four's line.
    routeFivePages(server, 2500);
    Harness harness;
    harness.run.setFetchTimeoutSeconds(1);
    QVERIFY(harness.runToEnd(fivePageDocument(server), withParallel(1)));
    const QString log = harness.session.log().text();
    QVERIFY2(log.contains(QStringLiteral("\r\nTimed out: ") + server.url(QStringLiteral("/p3")) +
                          QStringLiteral("\r\n") + server.url(QStringLiteral("/p4")) +
                          QStringLiteral(" downloaded")),
             qPrintable(log));
    QVERIFY(!log.contains(QStringLiteral("keywords in ") + server.url(QStringLiteral("/p3"))));
    // A timed-out page still counts as a fetch, giving 5, but its keywords never reach the list.
    QCOMPARE(harness.session.pagesFetched(), 5);
    QCOMPARE(harness.session.keywordList().rowOf(QStringLiteral("ranking")), -1);
}

void TestSpiderRun::failedPageIsLoggedAsFailedAndRunGoesOn_data()
{
    QTest::addColumn<ScriptedReply>("third");
    QTest::addColumn<QString>("reasonPart"); // a piece of the reason the line gives
    // Three ways a page can fail: the connection closes after 20 bytes of the body, /p3 redirects
    // to itself without end, and a redirect leads to an ftp address that is refused.
    ScriptedReply cutShort = ScriptedReply::html(page("Three", "ranking", "ranking seo"));
    cutShort.dropAfterBytes = 20;
    QTest::newRow("connection cut mid-body") << cutShort << u"closed"_s;
    QTest::newRow("redirect loop") << ScriptedReply::redirect("/p3") << u"redirect"_s;
    QTest::newRow("redirect to a refused scheme")
        << ScriptedReply::redirect("ftp://127.0.0.1/file") << u"protocol"_s;
}

// A page that never arrived gets a "Failed: " line with the reason instead of " downloaded",
// adds nothing to the lists, and still counts as a fetch, as a time-out does.
void TestSpiderRun::failedPageIsLoggedAsFailedAndRunGoesOn()
{
    QFETCH(ScriptedReply, third);
    QFETCH(QString, reasonPart);
    LoopbackServer server;
    routeFivePages(server);
    server.route(QStringLiteral("/p3"), third);
    Harness harness;
    QVERIFY(harness.runToEnd(fivePageDocument(server), withParallel(2)));
    const QString url3 = server.url(QStringLiteral("/p3"));
    const QString log = harness.session.log().text();
    // The start line comes before any page line, so a found failure line sits at an index above
    // zero. The +2 below skips the CRLF before it, and the line runs to the next CRLF.
    const qsizetype line = log.indexOf(u"\r\nFailed: "_s + url3 + u" ("_s);
    QVERIFY2(line > 0, qPrintable(log));
    const QString failedLine = log.mid(line + 2, log.indexOf(u"\r\n"_s, line + 2) - line - 2);
    QVERIFY2(failedLine.endsWith(u')') && failedLine.contains(reasonPart, Qt::CaseInsensitive),
             qPrintable(failedLine));
    // The failure line is written in link order, directly before page four's line, even with two
    // fetches at once.
    QVERIFY(log.contains(failedLine + u"\r\n"_s + server.url(QStringLiteral("/p4")) +
                         u" downloaded"_s));
    QVERIFY2(!log.contains(url3 + u" downloaded"_s), qPrintable(log));
    QVERIFY(!log.contains(u"keywords found in "_s + url3));
    QCOMPARE(harness.session.pagesFetched(), 5);
    QCOMPARE(harness.session.keywordList().rowOf(QStringLiteral("ranking")), -1);
    QVERIFY(!metaTagTexts(harness.session.metaTagList()).contains(u"Title|Three|1"_s));
}

void TestSpiderRun::stopDuringThirdFetch_data()
{
    QTest::addColumn<int>("parallel");
    QTest::newRow("one page at a time") << 1;
    QTest::newRow("four pages at a time") << 4;
}

void TestSpiderRun::stopDuringThirdFetch()
{
    QFETCH(int, parallel);
    LoopbackServer server;
    // Page three is held for 1.5 seconds, leaving time to stop the run while it is the fetch under
    // way.
    routeFivePages(server, 1500);
    Harness harness;
    QSignalSpy finished(&harness.run, &SpiderRun::finished);
    QVERIFY(harness.run.start(fivePageDocument(server), withParallel(parallel)));
    // The third fetch is the one going on once the second page is listed.
    const QString secondListed = server.url(QStringLiteral("/p2")) + u" downloaded"_s;
    // Waiting for both conditions makes sure the stop falls after page two is logged but while
    // page three has been requested and not yet answered.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return harness.session.log().text().contains(secondListed) &&
                   server.hits(QStringLiteral("/p3")) == 1;
        },
        20000));
    QVERIFY(harness.run.isVisiting());
    QVERIFY(!harness.run.isStopped());
    // stop clears visiting and sets stopped at once, but the run keeps running until the fetch in
    // flight returns; only then does finished come.
    harness.run.stop();
    QVERIFY(!harness.run.isVisiting());
    QVERIFY(harness.run.isStopped());
    QVERIFY(harness.run.isRunning()); // it ends after the page on its way
    QVERIFY(finished.wait(20000));

    const QString url3 = server.url(QStringLiteral("/p3"));
    const QString log = harness.session.log().text();
    // Stopping writes an end line and the run's real end writes another, hence kEnd twice. Page
    // three, which arrived after the stop, is never logged.
    QVERIFY2(log.endsWith(server.url(QStringLiteral("/p2")) +
                          u" downloaded\r\n - Searching for keywords in "_s +
                          server.url(QStringLiteral("/p2")) + u"\r\n"_s + kEnd + kEnd),
             qPrintable(log));
    QVERIFY(!log.contains(url3));
    // Three fetches were made: pages one and two, plus page three, whose reply is kept in the
    // harvest but is not listed.
    QCOMPARE(harness.session.pagesFetched(), 3);
    // The third page's tags are in the harvest but not in the lists.
    const auto &tags = harness.session.harvestTags();
    QVERIFY(std::any_of(tags.cbegin(), tags.cend(),
                        [&](const auto &tag) { return tag.pageUrl == url3; }));
    QCOMPARE(harness.session.keywordList().rowOf(QStringLiteral("ranking")), -1);
    // Four rows are the titles and descriptions of pages one and two. The four keywords are seo, "
    // tools", tools and web.
    QCOMPARE(harness.session.metaTagList().rowCount(), 4);
    QCOMPARE(harness.session.keywordList().caption(), QStringLiteral("4 keywords stolen"));
    // With four at once, pages four and five may already have been requested before the stop, so
    // this check applies only to one fetch at a time.
    if (parallel == 1) // nothing was fetched ahead
        QCOMPARE(server.hits(QStringLiteral("/p4")) + server.hits(QStringLiteral("/p5")), 0);
}

void TestSpiderRun::secondStartIsRefusedWhileRunning()
{
    LoopbackServer server;
    routeFivePages(server, 500);
    Harness harness;
    FullHarvest full(harness.session, harness.run);
    QSignalSpy finished(&harness.run, &SpiderRun::finished);
    QVERIFY(harness.run.start(fivePageDocument(server), withParallel(2)));
    // A second start, and a full harvest on the same run, are refused while a run is going. The
    // full harvest refuses before calling its question, so asked stays false.
    QVERIFY(!harness.run.start(fivePageDocument(server), withParallel(2)));
    bool asked = false;
    QVERIFY(!full.start(fivePageDocument(server), withParallel(2), [&] { return asked = true; }));
    QVERIFY(!asked);
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(harness.session.log().text().count(QStringLiteral("Starting Spider")), 1);
    QCOMPARE(harness.session.pagesFetched(), 5);
}

void TestSpiderRun::twoRunsInARowAddUpAndContinueTheEndLine()
{
    LoopbackServer server;
    routeFivePages(server);
    Harness harness;
    // Maximum 2 fetches pages one and two. The second run, with maximum 3, fetches one to three,
    // so the counts add up to 2 + 3 = 5.
    QVERIFY(harness.runToEnd(fivePageDocument(server), withParallel(3, QStringLiteral("2"))));
    QVERIFY(harness.runToEnd(fivePageDocument(server), withParallel(3, QStringLiteral("3"))));
    QCOMPARE(harness.session.pagesFetched(), 5);
    // The second start line follows the first end line directly, with nothing between them.
    QVERIFY(harness.session.log().text().contains(kEnd + kStart));
    // The second run found the same tags again: nothing new is listed from pages 1 and 2.
    QCOMPARE(harness.session.metaTagList().rowCount(), 6);
}

void TestSpiderRun::fullHarvestAsksOnlyWhenTagsExistAndBuildsStatistics_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::newRow("answer no keeps the lists") << false;
    QTest::newRow("answer yes deletes them") << true;
}

void TestSpiderRun::fullHarvestAsksOnlyWhenTagsExistAndBuildsStatistics()
{
    QFETCH(bool, answerYes);
    LoopbackServer server;
    routeFivePages(server);
    Harness harness;
    FullHarvest full(harness.session, harness.run);
    QSignalSpy completed(&full, &FullHarvest::completed);
    int questions = 0;
    const auto ask = [&] {
        ++questions;
        return answerYes;
    };
    // Maximum "1" fetches page one only, giving the keywords seo and " tools". No tags exist yet,
    // so the question is not asked.
    QVERIFY(full.start(fivePageDocument(server), withParallel(2, QStringLiteral("1")), ask));
    QVERIFY(completed.wait(20000));
    QCOMPARE(questions, 0); // nothing to delete the first time
    // The completion text is "Process Complete", a carriage return, then the fixed time.
    QCOMPARE(completed.at(0).at(0).toString(), QStringLiteral("Process Complete \r") + kTimeText);
    QCOMPARE(harness.session.keywordTally().keywordCount(), 2); // seo and u" tools"_s

    // The second full harvest reaches page 2 as well (page 1 is the same, so a duplicate).
    DocumentElements second{anchor(server.url(QStringLiteral("/p2")))};
    QVERIFY(full.start(second, withParallel(2), ask));
    QVERIFY(completed.wait(20000));
    QCOMPARE(questions, 1);
    // The fetch count is 1 + 1 = 2 whichever answer is given.
    QCOMPARE(harness.session.pagesFetched(), 2);
    // Answering yes deletes the harvest and the log first, leaving only page two: tools, SEO and
    // web. Answering no keeps page one's seo, which matches SEO without regard to case, and "
    // tools", giving four.
    const int expectedKeywords = answerYes ? 3 : 4; // tools, SEO, web (+ u" tools"_s kept)
    QCOMPARE(harness.session.keywordTally().keywordCount(), expectedKeywords);
    QCOMPARE(harness.session.log().text().count(u"Starting Spider"_s), answerYes ? 1 : 2);
    QCOMPARE(harness.session.keywordList().rowCount(), answerYes ? 3 : 4);
}

// The statistics are worked out apart from the run, after it ended: until the completion a
// full harvest cannot start again, a run from the menu may start and end meanwhile without
// statistics of its own, and the statistics are those of the harvest as the run left it.
void TestSpiderRun::statisticsComeAfterTheRunsEnd()
{
    Harness harness;
    scanLargeHarvest(harness.session, 2000);
    // The same tags are tallied here on the test thread, so the asynchronous result can be
    // compared entry by entry.
    KeywordTally expected;
    expected.tallyKeywords(harness.session.harvestTags());
    FullHarvest full(harness.session, harness.run);
    QSignalSpy completed(&full, &FullHarvest::completed);
    int runsEnded = 0;
    bool tallyingAtRunsEnd = false;
    bool refusedAtRunsEnd = false;
    bool asked = false;
    bool tallyingWhenMenuRunEnded = false;
    // The handler runs at each finished signal. The first comes from the full harvest's own run
    // and the second from the menu run it starts; the flags record the state at each moment.
    connect(&harness.run, &SpiderRun::finished, this, [&] {
        if (++runsEnded == 1) {
            tallyingAtRunsEnd = full.isTallying() && completed.isEmpty();
            // A full harvest must be refused while statistics are still being worked out, and it
            // must not ask its question.
            refusedAtRunsEnd = !full.start({}, noPages(), [&] { return asked = true; });
            // A run from the menu while the statistics are worked out.
            QVERIFY(harness.run.start({}, noPages()));
        } else {
            tallyingWhenMenuRunEnded = full.isTallying();
        }
    });
    QVERIFY(full.start({}, noPages(), [] { return false; }));
    // 2000 pages give over twelve thousand keywords, hence the long wait.
    QVERIFY(completed.wait(60000));

    QVERIFY(tallyingAtRunsEnd);
    QVERIFY(refusedAtRunsEnd);
    QVERIFY(!asked);
    QCOMPARE(runsEnded, 2);
    QVERIFY(tallyingWhenMenuRunEnded);
    QVERIFY(!full.isRunning());
    QCOMPARE(completed.size(), 1);
    QCOMPARE(completed.at(0).at(0).toString(), QStringLiteral("Process Complete \r") + kTimeText);
    // The menu run fetched nothing, so the statistics equal a tally of the harvest as the first
    // run left it.
    QCOMPARE(harness.session.keywordTally().entries(), expected.entries());
    QVERIFY(harness.session.keywordTally().keywordCount() > 10000);
}

// Statistics dropped while being worked out never complete; the next full harvest works
// them out for the whole harvest and completes once.
void TestSpiderRun::abandonedStatisticsNeverComplete()
{
    Harness harness;
    scanLargeHarvest(harness.session, 500);
    KeywordTally expected;
    expected.tallyKeywords(harness.session.harvestTags());
    FullHarvest full(harness.session, harness.run);
    QSignalSpy completed(&full, &FullHarvest::completed);
    // Drops the statistics as soon as the full harvest's run ends, before the tally can finish.
    connect(&harness.run, &SpiderRun::finished, &full, &FullHarvest::abandon);
    QVERIFY(full.start({}, noPages(), [] { return false; }));
    // The full harvest stops counting as running once it is abandoned, even though no completion
    // was sent.
    QTRY_VERIFY(!full.isRunning());
    // Far longer than the statistics of this harvest take.
    QTest::qWait(500);
    QVERIFY(completed.isEmpty());
    QCOMPARE(harness.session.keywordTally().keywordCount(), 0);

    disconnect(&harness.run, &SpiderRun::finished, &full, &FullHarvest::abandon);
    // With abandon disconnected, the next full harvest tallies the whole harvest and completes
    // exactly once.
    QVERIFY(full.start({}, noPages(), [] { return false; }));
    QVERIFY(completed.wait(60000));
    QCOMPARE(completed.size(), 1);
    QCOMPARE(harness.session.keywordTally().entries(), expected.entries());
}

// The link robots.txt disallows is logged as skipped, never requested and not counted as a
// fetch; the others are fetched as ever, under the program's own name.
void TestSpiderRun::politeRunSkipsWhatRobotsTxtDisallows()
{
    LoopbackServer server;
    routeFivePages(server);
    // The robots.txt rules disallow /p3 for every agent. The file is served as plain text,
    // presumably so that it is read as rules and not as a page.
    ScriptedReply robots = ScriptedReply::html("User-agent: *\nDisallow: /p3\n");
    robots.contentType = "text/plain";
    server.route(u"/robots.txt"_s, robots);
    Harness harness;
    harness.run.setPoliteness(politeness());
    QVERIFY(harness.runToEnd(fivePageDocument(server), withParallel(4)));

    const auto url = [&](int n) {
        return server.url(QStringLiteral("/p%1").arg(n));
    };
    const QString expectedLog =
        kStart + url(1) + u" downloaded\r\n - Searching for keywords in "_s + url(1) + u"\r\n"_s +
        url(2) + u" downloaded\r\n - Searching for keywords in "_s + url(2) + u"\r\n"_s +
        u"Skipped: "_s + url(3) + u" (robots.txt)\r\n"_s + url(4) +
        u" downloaded\r\n - No keywords found in "_s + url(4) + u"\r\n"_s + url(5) +
        u" downloaded\r\n - Searching for keywords in "_s + url(5) + u"\r\n"_s + kEnd;
    QCOMPARE(harness.session.log().text(), expectedLog);
    QCOMPARE(server.hits(u"/p3"_s), 0);
    QCOMPARE(server.hits(u"/robots.txt"_s), 1);
    QCOMPARE(harness.session.pagesFetched(), 4);
    QCOMPARE(harness.session.keywordList().rowOf(QStringLiteral("ranking")), -1);
    // Every request, robots.txt included, carries the user agent from politeness().
    for (const auto &request : server.receivedRequests())
        QCOMPARE(request.userAgent, QByteArray("Quillomat/1.2.3 (+http://www.vandrel.example/)"));

    // robots.txt is read once per run.
    QVERIFY(harness.runToEnd(fivePageDocument(server), withParallel(4)));
    // A second run requests robots.txt again, so its rules are not kept from one run to the next.
    QCOMPARE(server.hits(u"/robots.txt"_s), 2);
    QCOMPARE(server.hits(u"/p3"_s), 0);
}

void TestSpiderRun::politeRunWaitsOutTooManyRequests()
{
    LoopbackServer server;
    routeFivePages(server);
    // Counts requests for /busy so that only the first one gets a 429 answer.
    std::atomic<int> asked = 0;
    server.setFallback([&asked](const std::string &path, ScriptedReply &reply) {
        if (path != "/busy")
            return false;
        if (asked++ == 0) {
            reply = ScriptedReply::html("<title>Slow down</title>", 429);
            // Retry-After of one second tells the run how long to wait before asking again.
            reply.headers.append(std::pair<QByteArray, QByteArray>("Retry-After", "1"));
        } else {
            reply = ScriptedReply::html(page("Busy", "patience", QByteArray()));
        }
        return true;
    });
    DocumentElements elements{anchor(server.url(u"/busy"_s)), anchor(server.url(u"/p1"_s))};
    Harness harness;
    harness.run.setPoliteness(politeness());
    QVERIFY(harness.runToEnd(elements, withParallel(2)));
    const QString log = harness.session.log().text();
    // The 429 answer is not logged as a failure: after waiting, the page is fetched and searched
    // as usual.
    QVERIFY2(
        log.contains(server.url(u"/busy"_s) + u" downloaded\r\n - Searching for keywords in "_s),
        qPrintable(log));
    QVERIFY(harness.session.keywordList().rowOf(QStringLiteral("patience")) >= 0);
    QList<qint64> busy;
    for (const auto &request : server.receivedRequests()) {
        if (request.target == u"/busy"_s)
            busy.append(request.arrivedMs);
    }
    QCOMPARE(busy.size(), 2);
    // Exactly two requests reach /busy, at least the Retry-After second apart.
    QVERIFY(busy.at(1) - busy.at(0) >= 1000);
}

// Runs the tests with an event loop but without a GUI application, which the network replies and
// queued signals need.
QTEST_GUILESS_MAIN(TestSpiderRun)
#include "test_spiderrun.moc"
