/*
 * Builds gap reports from hand-made page inputs with analyseGap and checks what gapReportHtml and
 * saveGapReport make of them. The first test passes a title with a script element, an ampersand
 * and a javascript: address. It checks for the three sections, the default-src 'none' policy,
 * escaped text, and href values that hold only web addresses. The second test saves to a writable
 * path and to one under a folder that does not exist.
 */
#include "report/gapreport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace qm::serp;

// The gap's HTML report: the three tables a person reads, and the pages' own texts and
// addresses never able to run or to link anywhere but the web.
class TestGapReportHtml : public QObject
{
    Q_OBJECT

private slots:
    void tablesAndEscaping()
    {
        GapPageInput first;
        first.address = u"https://one.example/shoes?a=1&b=2"_qs;
        first.title = u"<script>alert(1)</script> Red shoes"_qs;
        first.wordCount = 120;
        GapPageInput second;
        second.address = u"javascript:alert(2)"_qs;
        second.failure = u"HTTP 404"_qs;
        GapPageInput own;
        own.address = u"https://mine.example/"_qs;
        own.title = u"Shoes & more"_qs;
        own.wordCount = 80;
        const QStringList terms{u"red shoes"_qs};
        // The second page has a failure, so only the first is read: the summary says 1 of 2, and
        // the word count median is the first page's 120 against the own page's 80.
        const GapReport report = analyseGap(terms, {first, second}, own);
        const QString html = qm::report::gapReportHtml(report, terms);

        QVERIFY(html.contains(u"<title>Gap analysis: red shoes</title>"));
        QVERIFY(html.contains(u"1 of 2 top pages read"));
        for (const char *id : {"summary", "terms", "pages"})
            QVERIFY2(html.contains(QStringLiteral("<section id=\"%1\">").arg(QLatin1String(id))),
                     id);
        QVERIFY(html.contains(u"default-src 'none'"));
        QVERIFY(!html.contains(u"<script>"));
        QVERIFY(html.contains(u"&lt;script&gt;alert(1)&lt;/script&gt; Red shoes"));
        QVERIFY(html.contains(u"Shoes &amp; more"));
        QVERIFY(html.contains(u"href=\"https://one.example/shoes?a=1&amp;b=2\""));
        QVERIFY(!html.contains(u"href=\"javascript:"));
        QVERIFY(html.contains(u"HTTP 404"));
        // The word count's median against the user's value, set as numbers.
        QVERIFY(html.contains(u"<td class=\"n\">120</td><td class=\"n\">80</td>"));
    }

    void saveFailsWithTheReason()
    {
        QTemporaryDir dir;
        const GapReport report = analyseGap({u"x"_qs}, {}, GapPageInput{});
        const QString good = dir.filePath(u"gap.html"_qs);
        QVERIFY(qm::report::saveGapReport(good, report, {u"x"_qs}).ok());
        QVERIFY(QFileInfo(good).size() > 0);
        const auto failed =
            qm::report::saveGapReport(dir.filePath(u"no/such/gap.html"_qs), report, {u"x"_qs});
        QVERIFY(!failed.ok());
        QVERIFY(!failed.errorText().isEmpty());
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestGapReportHtml)
#include "test_gapreporthtml.moc"
