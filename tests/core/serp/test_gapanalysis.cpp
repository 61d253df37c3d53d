#include "serp/gapanalysis.h"
#include "serp/gaprun.h"
#include "support/loopbackserver.h"

#include <QSignalSpy>
#include <QTest>

using namespace qm::serp;

namespace {

// Top page n (1-10): "red shoes" in the title and body of every page, in the H1 of the even
// ones, in the address of the first three; the body holds n times "shoe"; the seventh could
// not be fetched.
GapPageInput topPage(int n)
{
    GapPageInput page;
    page.address = n <= 3 ? QStringLiteral("https://site%1.example/red-shoes/").arg(n)
                          : QStringLiteral("https://site%1.example/p%1").arg(n);
    if (n == 7) {
        page.failure = QStringLiteral("HTTP 503");
        return page;
    }
    page.title = QStringLiteral("Red Shoes for every day %1").arg(n);
    page.description = n % 3 == 0 ? QStringLiteral("Buy a red shoe") : QStringLiteral("Footwear");
    page.h1 = {n % 2 == 0 ? QStringLiteral("Red shoes") : QStringLiteral("Welcome")};
    page.h2 = {QStringLiteral("Sizes"), QStringLiteral("Shoe care")};
    page.bodyText = QStringLiteral("red shoes ") + QStringLiteral("shoe ").repeated(n);
    page.imageAlts =
        n == 1 ? QStringList{QStringLiteral("A red SHOE"), QStringLiteral("Shoe")} : QStringList{};
    page.wordCount = 100 + 10 * n;
    page.headingCount = 3;
    page.structuredDataTypes = n <= 5 ? QStringList{QStringLiteral("Product")} : QStringList{};
    page.ttfbMs = 100 * n;
    page.sizeBytes = 1000 * n;
    return page;
}

GapPageInput ownPage()
{
    GapPageInput page;
    page.address = QStringLiteral("https://mine.example/footwear");
    page.title = QStringLiteral("Footwear shop");
    page.h1 = {QStringLiteral("Our shoes")};
    page.bodyText = QStringLiteral("red  shoes and one shoe");
    page.wordCount = 80;
    page.headingCount = 1;
    page.sizeBytes = 5000;
    return page;
}

// Page n of the loopback fixture as HTML, with the texts of topPage(n).
QByteArray topPageHtml(int n)
{
    const GapPageInput page = topPage(n);
    QString html = QStringLiteral("<!doctype html><html><head><title>") + page.title +
                   QStringLiteral("</title><meta name=\"description\" content=\"") +
                   page.description + QStringLiteral("\">");
    if (n <= 5)
        html += QStringLiteral("<script type=\"application/ld+json\">{\"@context\": "
                               "\"https://schema.org\", \"@type\": \"Product\"}</script>");
    html += QStringLiteral("<style>h1 { color: red } /* shoe */</style></head><body><h1>") +
            page.h1.constFirst() + QStringLiteral("</h1><!-- shoe shoe --><p>") + page.bodyText +
            QStringLiteral("</p><h2>Sizes</h2><h2>Shoe &amp; care</h2>");
    for (const QString &alt : page.imageAlts)
        html += QStringLiteral("<img src=\"a.png\" alt=\"") + alt + QStringLiteral("\">");
    html += QStringLiteral("<script>var shoe = 'red shoes';</script></body></html>");
    return html.toUtf8();
}

} // namespace

class TestGapAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void termWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("term");
        QTest::addColumn<qint64>("count");
        QTest::newRow("case ignored")
            << QStringLiteral("Shoe shoe SHOE") << QStringLiteral("shoe") << qint64(3);
        QTest::newRow("whole words only")
            << QStringLiteral("shoes shoelace shoe.") << QStringLiteral("shoe") << qint64(1);
        QTest::newRow("phrase over blanks")
            << QStringLiteral("red\n shoes, red shoe") << QStringLiteral("red  shoes") << qint64(1);
        QTest::newRow("letters of any language")
            << QStringLiteral("diseño web, Diseño") << QStringLiteral("diseño") << qint64(2);
        QTest::newRow("blank term") << QStringLiteral("a b") << QStringLiteral("  ") << qint64(0);
    }
    void termWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, term);
        QFETCH(qint64, count);
        QCOMPARE(countTermWords(text, term), count);
    }

    void addressPlace()
    {
        GapPageInput page;
        page.address =
            QStringLiteral("https://red.example/shoes/red_shoes%20sale.html?q=red+shoes");
        QCOMPARE(countTermPlaces(page, QStringLiteral("red shoes"))[int(TermPlace::Address)], 2);
        QCOMPARE(countTermPlaces(page, QStringLiteral("red"))[int(TermPlace::Address)], 3);
    }

    void medians_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("expected");
        QTest::newRow("odd") << QList<double>{5, 1, 3} << 3.0;
        QTest::newRow("even") << QList<double>{4, 1, 3, 10} << 3.5;
        QTest::newRow("one") << QList<double>{7} << 7.0;
    }
    void medians()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, expected);
        QCOMPARE(median(values).value_or(-1), expected);
        QVERIFY(!median({}));
    }

    // The loopback fixture fetched and read: ten result pages (the seventh answers 404) and the
    // user's page give exact figures per page and per term.
    void loopbackPagesFetchedAndRead()
    {
        qm::testing::LoopbackServer site;
        QStringList top;
        for (int n = 1; n <= 10; ++n) {
            const QString path = n <= 3 ? QStringLiteral("/site%1/red-shoes/").arg(n)
                                        : QStringLiteral("/site%1/p%1").arg(n);
            qm::testing::ScriptedReply reply = qm::testing::ScriptedReply::html(
                n == 7 ? QByteArray("busy") : topPageHtml(n), n == 7 ? 404 : 200);
            if (n == 10) // noindex sent as a header, not written in the page
                reply.headers.append(std::pair{QByteArray("X-Robots-Tag"), QByteArray("noindex")});
            site.route(path, reply);
            top.append(site.url(path));
        }
        site.routeHtml(
            QStringLiteral("/mine/footwear"),
            "<html><head><title>Footwear shop</title><meta name=robots "
            "content='noindex'><link rel=canonical href='https://mine.example/'>"
            "</head><body><h1>Our shoes</h1><p>red  shoes and one shoe</p></body></html>");
        GapRun run;
        QSignalSpy finished(&run, &GapRun::finished);
        GapRunSettings settings;
        settings.terms = {QStringLiteral("red shoes"), QStringLiteral("shoe")};
        settings.topAddresses = top;
        settings.ownAddress = site.url(QStringLiteral("/mine/footwear"));
        settings.politeness.respectRobots = false;
        run.start(settings);
        QVERIFY(finished.wait(30000));
        const GapReport &report = run.report();
        QCOMPARE(report.topPages.size(), 10);
        QVERIFY2(report.topPages.at(6).page.failure.contains(u"404"),
                 qPrintable(report.topPages.at(6).page.failure));
        const GapPageInput &fourth = report.topPages.at(3).page;
        // Time to first byte is measured for every page that answered, none for the failed one.
        QVERIFY(fourth.ttfbMs >= 0);
        QCOMPARE(report.topPages.at(6).page.ttfbMs, -1);
        QVERIFY(fourth.indexable);
        QVERIFY(!report.topPages.at(9).page.indexable);
        QCOMPARE(fourth.title, QStringLiteral("Red Shoes for every day 4"));
        QCOMPARE(fourth.h1, QStringList{QStringLiteral("Red shoes")});
        QCOMPARE(fourth.h2, (QStringList{QStringLiteral("Sizes"), QStringLiteral("Shoe & care")}));
        QCOMPARE(fourth.headingCount, 3);
        QCOMPARE(fourth.structuredDataTypes, QStringList{QStringLiteral("Product")});
        // The doctype, scripts, styles and comments hold no words, nor does a lone "&": "Red
        // shoes" + "red shoes shoe×4" + "Sizes Shoe care", counted as the site audit counts.
        QCOMPARE(fourth.wordCount, 2 + 6 + 3);
        QCOMPARE(report.topPages.at(3).termCounts.at(1), (PlaceCounts{0, 0, 0, 0, 1, 5, 0}));
        QCOMPARE(report.topPages.at(0).termCounts.at(1), (PlaceCounts{0, 0, 0, 0, 1, 2, 2}));
        QCOMPARE(report.terms.at(0).topPagesUsing, (PlaceCounts{3, 9, 0, 5, 0, 9, 0}));
        QCOMPARE(report.terms.at(1).topPagesUsing, (PlaceCounts{0, 0, 3, 0, 9, 9, 1}));
        QCOMPARE(report.terms.at(1).ownCounts, (PlaceCounts{0, 0, 0, 0, 0, 1, 0}));
        QVERIFY(!report.ownPage.page.indexable);
        QCOMPARE(report.ownPage.page.canonical, QStringLiteral("https://mine.example/"));
        QCOMPARE(report.figures.at(1).name, QStringLiteral("Headings"));
        QCOMPARE(report.figures.at(1).topMedian.value_or(-1), 3.0);
        QCOMPARE(report.figures.at(1).own.value_or(-1), 1.0);
    }

    // Ten top pages of known content against the user's page: exact figures per term, per
    // place and per page; the page that failed is named and counted nowhere.
    void tenPagesAgainstOwnPage()
    {
        QList<GapPageInput> top;
        for (int n = 1; n <= 10; ++n)
            top.append(topPage(n));
        const QStringList terms{QStringLiteral("red shoes"), QStringLiteral("shoe")};
        const GapReport report = analyseGap(terms, top, ownPage());

        QCOMPARE(report.topPages.size(), 10);
        QCOMPARE(report.topPages.at(6).page.failure, QStringLiteral("HTTP 503"));
        QCOMPARE(report.topPages.at(6).termCounts.at(1), PlaceCounts{});
        // Page 4: "shoe" four times in the body, once in an H2; "red shoes" in title and H1.
        QCOMPARE(report.topPages.at(3).termCounts.at(1), (PlaceCounts{0, 0, 0, 0, 1, 4, 0}));
        QCOMPARE(report.topPages.at(3).termCounts.at(0), (PlaceCounts{0, 1, 0, 1, 0, 1, 0}));
        // Page 1: "red shoes" in its address; "shoe" in both image alts.
        QCOMPARE(report.topPages.at(0).termCounts.at(0), (PlaceCounts{1, 1, 0, 0, 0, 1, 0}));
        QCOMPARE(report.topPages.at(0).termCounts.at(1), (PlaceCounts{0, 0, 0, 0, 1, 1, 2}));

        const GapTermRow &redShoes = report.terms.at(0);
        QCOMPARE(redShoes.topPagesRead, 9);
        // Address: pages 1-3; title: all nine read; H1: even pages but none failed (2,4,6,8,10);
        // body: all nine.
        QCOMPARE(redShoes.topPagesUsing, (PlaceCounts{3, 9, 0, 5, 0, 9, 0}));
        QCOMPARE(redShoes.ownCounts, (PlaceCounts{0, 0, 0, 0, 0, 1, 0}));
        const GapTermRow &shoe = report.terms.at(1);
        // Description: pages 3, 6, 9 ("a red shoe"); image alt: page 1.
        QCOMPARE(shoe.topPagesUsing, (PlaceCounts{0, 0, 3, 0, 9, 9, 1}));
        QCOMPARE(shoe.ownCounts, (PlaceCounts{0, 0, 0, 0, 0, 1, 0}));

        QCOMPARE(report.figures.size(), 7);
        const auto figure = [&report](const QString &name) {
            for (const GapFigureRow &row : report.figures) {
                if (row.name == name)
                    return row;
            }
            qFatal("no figure %s", qPrintable(name));
        };
        // Word counts 110..200 without 170: the middle of nine is 150.
        QCOMPARE(figure(QStringLiteral("Word count")).topMedian.value_or(-1), 150.0);
        QCOMPARE(figure(QStringLiteral("Word count")).own.value_or(-1), 80.0);
        QCOMPARE(figure(QStringLiteral("Structured data types")).topMedian.value_or(-1), 1.0);
        QCOMPARE(figure(QStringLiteral("TTFB (ms)")).topMedian.value_or(-1), 500.0);
        QVERIFY(!figure(QStringLiteral("TTFB (ms)")).own);
        QCOMPARE(figure(QStringLiteral("Size (bytes)")).topMedian.value_or(-1), 5000.0);
    }
};

QTEST_GUILESS_MAIN(TestGapAnalysis)
#include "test_gapanalysis.moc"
