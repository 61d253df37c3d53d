/*
 * Checks how result links are read from saved engine result pages and from pasted lists, and that
 * a run fed by listed results gives the same grids as one fed by an engine. Saved pages are loaded
 * from the SERP_FIXTURES folder and parsed by readResultLinks against the page's own address.
 * readResultList parses CSV, tab, semicolon or bare-address text. The last test serves twelve
 * sample result pages from a ResultsPageServer, lists their addresses in a ListedResultsSource,
 * runs SerpRun over it and checks the server's search was never asked.
 */
#include "serp/listedresultssource.h"
#include "serp/resultlinks.h"
#include "serp/serprun.h"
#include "support/resultspageserver.h"

#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace qm::serp;
using qm::testing::ResultsPageServer;

namespace {

// Reads a fixture as UTF-8 from the folder compiled in as SERP_FIXTURES; a missing file stops the
// whole test binary through qFatal instead of failing one case.
QString fixture(const QString &name)
{
    QFile file(QStringLiteral(SERP_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// Keeps each link's address in order, so a reading can be compared with a plain list of strings.
QStringList addresses(const QList<ResultLink> &links)
{
    QStringList list;
    for (const ResultLink &link : links)
        list.append(link.address);
    return list;
}

} // namespace

class TestResultLinks : public QObject
{
    Q_OBJECT

private slots:
    void savedResultsPages_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("pageAddress");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QStringList>("ads");
        QTest::addColumn<int>("firstHops");

        // The last column is how many click-through hops the first result was found behind: one
        // here, two where one hop sits behind another.
        QTest::newRow("click-through hops, ads and engine links")
            << QStringLiteral("results-hops.html")
            << QStringLiteral("https://www.findly.test/search?q=red+shoes")
            << QStringList{QStringLiteral("https://www.cobbler.example/red-shoes/"),
                           QStringLiteral("https://shoes.example/red"),
                           QStringLiteral("https://blog.example/post?id=7")}
            << QStringList{QStringLiteral("https://shop.ads.example/red-shoes?promo=1")} << 1;
        QTest::newRow("redirect host with path pieces, base address")
            << QStringLiteral("results-redirect-host.html")
            << QStringLiteral("https://search.seekr.test/search?p=red")
            << QStringList{QStringLiteral("https://www.shoeshop.example/red/"),
                           QStringLiteral("https://news.example/shoes?page=2")}
            << QStringList{QStringLiteral("https://promo.example/deal")} << 1;
        QTest::newRow("a hop behind a hop")
            << QStringLiteral("results-nested.html")
            << QStringLiteral("https://www.lookup.test/search?q=x")
            << QStringList{QStringLiteral("https://final.example/page?a=1"),
                           QStringLiteral("https://direct.example/")}
            << QStringList{} << 2;
    }

    // Each layout gives its results in page order, each once, without the engine's own links
    // and with ads apart; the hops a result was found behind are recorded.
    void savedResultsPages()
    {
        QFETCH(QString, file);
        QFETCH(QString, pageAddress);
        QFETCH(QStringList, results);
        QFETCH(QStringList, ads);
        QFETCH(int, firstHops);
        const QString html = fixture(file);
        // An empty page address falls back to a file address so relative links still have a base;
        // every row here gives one.
        const QString base =
            pageAddress.isEmpty() ? QStringLiteral("file:///saved.html") : pageAddress;
        const ResultLinkReading reading = readResultLinks(html, base);
        // Joining with spaces makes a mismatch print as one line with both orders side by side.
        QCOMPARE(addresses(reading.results).join(u" "), results.join(u" "));
        QCOMPARE(addresses(reading.ads), ads);
        // constFirst needs at least one result, which every row above expects.
        QCOMPARE(reading.results.constFirst().hops.size(), firstHops);
        // Positions count from 1 over the results alone, with ads and engine links left out, so
        // the third result has position 3.
        for (qsizetype i = 0; i < reading.results.size(); ++i)
            QCOMPARE(reading.results.at(i).position, i + 1);
    }

    void resultLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QList<qint64>>("positions");
        QTest::addColumn<QStringList>("titles");

        QTest::newRow("csv with header, quotes, out of order")
            << QStringLiteral("Position,URL,Title\r\n"
                              "2,https://b.example/,\"Shoes, red\"\r\n"
                              "1,https://a.example/x,A\r\n"
                              "3,https://a.example/x,repeat\r\n"
                              "4,not an address,\r\n")
            << QStringList{QStringLiteral("https://a.example/x"),
                           QStringLiteral("https://b.example/")}
            << QList<qint64>{1, 2}
            << QStringList{QStringLiteral("A"), QStringLiteral("Shoes, red")};
        // With no positions written, addresses are numbered 1 and 2 as they appear, the blank line
        // is skipped and titles stay empty.
        QTest::newRow("text of bare addresses")
            << QStringLiteral("https://one.example/\n\nhttp://two.example/p\n")
            << QStringList{QStringLiteral("https://one.example/"),
                           QStringLiteral("http://two.example/p")}
            << QList<qint64>{1, 2} << QStringList{QString(), QString()};
        // Tab and semicolon both act as separators, even mixed within one text.
        QTest::newRow("tabs and semicolons")
            << QStringLiteral("1\thttps://t.example/\tTab title\n2;https://s.example/;Semi")
            << QStringList{QStringLiteral("https://t.example/"),
                           QStringLiteral("https://s.example/")}
            << QList<qint64>{1, 2}
            << QStringList{QStringLiteral("Tab title"), QStringLiteral("Semi")};
    }

    void resultLists()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, results);
        QFETCH(QList<qint64>, positions);
        QFETCH(QStringList, titles);
        const QList<ResultLink> links = readResultList(text);
        QCOMPARE(addresses(links), results);
        QList<qint64> seenPositions;
        QStringList seenTitles;
        for (const ResultLink &link : links) {
            seenPositions.append(link.position);
            seenTitles.append(link.title);
        }
        QCOMPARE(seenPositions, positions);
        QCOMPARE(seenTitles, titles);
    }

    // The classic analysis runs on listed results as on an engine's page: the same grids.
    void listedResultsRunTheClassicAnalysis()
    {
        // Fixes the default locale so numbers the run writes as text come out the same on every
        // machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ResultsPageServer engine;
        QList<ResultLink> listed;
        for (int n = 1; n <= 12; ++n) {
            const QString path = QStringLiteral("/r%1/shoe-%1.html").arg(n);
            engine.routePage(path, ResultsPageServer::sampleResultPage(n));
            // Each listed link points at the served page for result n and carries n as its
            // position.
            listed.append(
                {QStringLiteral("http://") + engine.resultAddress(path), QString(), {}, n});
        }
        ListedResultsSource source(listed);
        SerpRun run(&source);
        SerpRunSettings settings;
        settings.input = RunInput{QStringLiteral("red shoes"),
                                  {QStringLiteral("shoe"), QStringLiteral("red")},
                                  {{0, 1}, {1, 2}},
                                  0,
                                  false};
        QSignalSpy finished(&run, &SerpRun::finished);
        run.start(settings);
        // Twelve pages are fetched one after another here, hence the longer wait.
        QVERIFY(finished.wait(60000));
        QVERIFY(run.collected());
        // No search hits on the server shows the results came from the list, not from an engine's
        // results page.
        QCOMPARE(engine.searchHits(), 0);
        const GridRows &resume = run.grid(SerpGrid::Resume);
        QCOMPARE(resume.size(), 9);
        // Ten pages with "shoe" twice in four title words: 20 of 40.
        QCOMPARE(resume.at(2).cells.mid(1, 2),
                 (QStringList{QStringLiteral("20"), QStringLiteral("50")}));
        // The second range holds the two results past the first ten.
        QCOMPARE(resume.at(6).cells.at(1), QStringLiteral("4"));
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestResultLinks)
#include "test_resultlinks.moc"
