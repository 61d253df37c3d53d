// quillomat-cli harvest against a loopback results page, through the real browser engine.
#include "support/clirunner.h"
#include "support/loopbackserver.h"
#include "support/workbookreader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using qm::testing::LoopbackServer;

using qm::testing::CliRun;
using qm::testing::runCli;

namespace {

// The results page links to three result pages, to an excluded address and to page 1 again.
void routeResults(LoopbackServer &server)
{
    // Link order decides what is fetched: /r1, then an excluded ad address, a javascript: link,
    // /r2, /r1 again and /r3. r1 carries the keywords meta tag and a description that says "shoes"
    // three times.
    const QByteArray results = "<html><body><h1>Results</h1>"
                               "<a href=\"/r1\">one</a> <a href=\"/google/ads\">ad</a>"
                               "<a href=\"javascript:void(0)\">script</a>"
                               "<a href=\"/r2\">two</a> <a href=\"/r1\">one again</a>"
                               "<a href=\"/r3\">three</a></body></html>";
    server.routeHtml(u"/results"_s, results);
    server.routeHtml(u"/r1"_s, "<html><head><title>Shoes</title>"
                               "<meta name=\"keywords\" content=\"shoes,boots,laces,socks\">"
                               "<meta name=\"description\" content=\"shoes and boots and shoes "
                               "and more shoes\"></head><body>x</body></html>");
    server.routeHtml(u"/r2"_s, "<html><head><title>Boots</title>"
                               "<meta name=\"description\" content=\"boots shoes\">"
                               "<meta name=\"robots\" content=\"index\"></head></html>");
    // r3 has a title only. In the first test it falls past the page maximum and is never
    // requested.
    server.routeHtml(u"/r3"_s, "<html><head><title>Empty</title></head></html>");
}

// Turns one JSON array of cells into strings in order; any cell that is not a string becomes an
// empty string.
QStringList cells(const QJsonValue &row)
{
    QStringList texts;
    for (const QJsonValue &cell : row.toArray())
        texts << cell.toString();
    return texts;
}

} // namespace

class TestHarvestCommand : public QObject
{
    Q_OBJECT

private slots:
    void harvestsResultsPageAsJsonAndWritesFiles();
    void printsListsAsText();
    void refusesBadArguments_data();
    void refusesBadArguments();
};

void TestHarvestCommand::harvestsResultsPageAsJsonAndWritesFiles()
{
    LoopbackServer server;
    routeResults(server);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString keywordsPath = folder.filePath(u"keywords.txt"_s);
    const QString metatagsPath = folder.filePath(u"metatags.txt"_s);
    const QString statsPath = folder.filePath(u"stats.xlsx"_s);
    // Three output files are asked for next to the JSON. --parallel 2 lets two links be fetched at
    // once, while the log below still lists r1 before r2.
    const CliRun run =
        runCli({u"harvest"_s, server.url(u"/results"_s), u"--json"_s, u"--max-pages"_s, u"3"_s,
                u"--parallel"_s, u"2"_s, u"--keywords-file"_s, keywordsPath, u"--metatags-file"_s,
                metatagsPath, u"--stats-file"_s, statsPath});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QVERIFY2(!result.isEmpty(), qPrintable(run.out));

    // The ad address is excluded, the second link to page 1 is a duplicate, the script link
    // takes a place: so page 3 is beyond the maximum of three.
    QCOMPARE(result.value(u"pagesFetched"_s).toInt(), 2);
    QCOMPARE(server.hits(u"/r3"_s), 0);
    QCOMPARE(server.hits(u"/google/ads"_s), 0);
    const QString log = result.value(u"log"_s).toString();
    QVERIFY2(log.contains(server.url(u"/r1"_s) + u" downloaded\r\n - Searching for keywords in "_s +
                          server.url(u"/r1"_s) + u"\r\n"_s + server.url(u"/r2"_s) +
                          u" downloaded\r\n - No keywords found in "_s + server.url(u"/r2"_s)),
             qPrintable(log));
    QVERIFY(log.endsWith(u" - Process Complete "_s));
    // The four keywords are those of r1's keywords meta tag; r2 has none, as its log line says.
    QCOMPARE(result.value(u"caption"_s).toString(), u"4 keywords stolen"_s);

    // The default filter shows titles and descriptions only.
    QStringList metatags;
    for (const QJsonValue &row : result.value(u"metatags"_s).toArray()) {
        const QJsonObject tag = row.toObject();
        metatags << tag.value(u"name"_s).toString() + u'|' + tag.value(u"content"_s).toString() +
                        u'|' + tag.value(u"appears"_s).toString();
    }
    QCOMPARE(metatags, (QStringList{u"Title|Shoes|1"_s,
                                    u"description|shoes and boots and shoes and more shoes|1"_s,
                                    u"Title|Boots|1"_s, u"description|boots shoes|1"_s}));
    // All six tags are kept: r1's title, keywords and description, and r2's title, description and
    // robots. The filtered list above shows four.
    QCOMPARE(result.value(u"harvestTags"_s).toArray().size(), 6);

    // After the write-back: shoes occurs 1 (title) + 3 + 1 times, boots 3 times, in four keywords;
    // the grid shows the first container of shoes, its title.
    QStringList keywords;
    for (const QJsonValue &row : result.value(u"keywords"_s).toArray()) {
        const QJsonObject keyword = row.toObject();
        keywords << keyword.value(u"keyword"_s).toString() + u'|' +
                        keyword.value(u"percent"_s).toString() + u'|' +
                        keyword.value(u"appears"_s).toString();
    }
    // The percent is appears divided by the four keywords: shoes 5/4 = 125%, boots 3/4 = 75%,
    // laces 1/4 = 25%.
    QCOMPARE(keywords, (QStringList{u"shoes|125.00%|5"_s, u"boots|75.00%|3"_s, u"laces|25.00%|1"_s,
                                    u"socks|25.00%|1"_s}));

    const QJsonArray grid = result.value(u"statsGrid"_s).toArray();
    // Six grid rows: the heading, a blank separator row of seven empty cells, then one row per
    // keyword.
    QCOMPARE(grid.size(), 6);
    QCOMPARE(cells(grid.at(0)).first(), u"Keyword"_s);
    QCOMPARE(cells(grid.at(1)), QStringList(7, QString()));
    // The shoes row holds its count, its share, the figures for its first container and the
    // address it came from.
    QCOMPARE(cells(grid.at(2)), (QStringList{u"shoes"_s, u"5"_s, u"125.00%"_s, u"1"_s, u"100.00%"_s,
                                             u"0.80%"_s, server.url(u"/r1"_s)}));
    // laces has zeros in every figure and no source address, although the keyword list counts it
    // once.
    QCOMPARE(cells(grid.at(4)),
             (QStringList{u"laces"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, QString()}));

    QFile keywordsFile(keywordsPath);
    QVERIFY(keywordsFile.open(QIODevice::ReadOnly));
    const QByteArray keywordsText = keywordsFile.readAll();
    // The keywords file has CRLF lines and opens with a block of # comment lines. After them come
    // a blank line, one keyword per line and another # block.
    QVERIFY(keywordsText.startsWith("#\r\n# Harvena\r\n#\r\n# "));
    QVERIFY(keywordsText.contains("#\r\n#\r\n\r\nshoes\r\nboots\r\nlaces\r\nsocks\r\n\r\n#\r\n"));
    QFile metatagsFile(metatagsPath);
    QVERIFY(metatagsFile.open(QIODevice::ReadOnly));
    QVERIFY(metatagsFile.readAll().contains(
        "\r\n<meta name=\"description\" content=\"boots shoes\">\r\n"));

    QString error;
    // readWorkbook returns one entry per sheet, and begin() takes the first sheet. That sheet must
    // match the grid: six rows, shoes in row 2 with the count 5, and Source as the seventh
    // heading.
    const QJsonObject workbook = qm::testing::readWorkbook(statsPath, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!workbook.isEmpty());
    const QJsonArray sheet = workbook.begin().value().toArray();
    QCOMPARE(sheet.size(), 6);
    QCOMPARE(sheet.at(2).toArray().at(0).toString(), u"shoes"_s);
    QCOMPARE(sheet.at(2).toArray().at(1).toInt(), 5);
    QCOMPARE(sheet.at(0).toArray().at(6).toString(), u"Source"_s);
    // Counts are numbers and shares percentages; the keyword is text.
    const QList<QList<qm::testing::StoredCell>> cells = qm::testing::readWorkbookCells(statsPath);
    // The stored cell types are checked too: the keyword is text, the count and share are numbers,
    // and the share carries a percent format.
    QVERIFY(!cells.at(2).at(0).number);
    QVERIFY(cells.at(2).at(1).number);
    QVERIFY(cells.at(2).at(2).number);
    QCOMPARE(cells.at(2).at(2).format, u"0.00%"_s);
}

// --no-default-excludes lets the ad address through, and --exclude r1 drops r1. With --max-pages
// 1, the ad page is the only page fetched.
void TestHarvestCommand::printsListsAsText()
{
    LoopbackServer server;
    routeResults(server);
    const CliRun run = runCli({u"harvest"_s, server.url(u"/results"_s), u"--max-pages"_s, u"1"_s,
                               u"--no-default-excludes"_s, u"--exclude"_s, u"r1"_s});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Without the default words the ad page is the first link; r1 is excluded by the word.
    QCOMPARE(server.hits(u"/google/ads"_s), 1);
    QCOMPARE(server.hits(u"/r1"_s), 0);
    QVERIFY2(run.out.contains(server.url(u"/google/ads"_s) + u" downloaded\n"_s),
             qPrintable(run.out));
    // The text output lists each download and then the keyword table under tab-separated headings.
    // With no keywords found, a message goes to standard error.
    QVERIFY(run.out.contains(u"\nSpider Results\nKeywords\tPercent\tAppears\n"_s));
    QVERIFY(run.err.contains(u"There is keyword no to show "_s));
}

// Each row must be refused with exit code 2 and a message starting with "harvest: ". --parallel 33
// lies outside the range that is taken.
void TestHarvestCommand::refusesBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no address") << QStringList{u"harvest"_s};
    QTest::newRow("parallel out of range")
        << QStringList{u"harvest"_s, u"http://127.0.0.1:1/"_s, u"--parallel"_s, u"33"_s};
    QTest::newRow("parallel not a number")
        << QStringList{u"harvest"_s, u"http://127.0.0.1:1/"_s, u"--parallel"_s, u"many"_s};
    QTest::newRow("time-out not a number")
        << QStringList{u"harvest"_s, u"http://127.0.0.1:1/"_s, u"--timeout"_s, u"abc"_s};
    QTest::newRow("negative time-out")
        << QStringList{u"harvest"_s, u"http://127.0.0.1:1/"_s, u"--timeout"_s, u"-5"_s};
}

void TestHarvestCommand::refusesBadArguments()
{
    QFETCH(QStringList, arguments);
    const CliRun run = runCli(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(u"harvest: "_s), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestHarvestCommand)
#include "test_harvestcommand.moc"
