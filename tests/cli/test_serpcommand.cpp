/*
 * Runs the CLI's "serp" command as a child process against a local results-page server and checks
 * its JSON, tab-separated and workbook output. initTestCase registers ten result pages once. Each
 * test then builds its command line from baseArguments, so all tests share that server and the
 * same list of result addresses. The remaining tests cover refusals, which exit 2 without a search
 * reaching the server; an engine that answers with an unusual-traffic page, which exits 1; and an
 * engine that returns no results.
 */
#include "support/clirunner.h"
#include "support/loopbackserver.h"
#include "support/resultspageserver.h"
#include "support/workbookreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using qm::testing::ResultsPageServer;

using qm::testing::CliRun;
using qm::testing::runCli;

namespace {

// Builds result page n, putting n into both the title and the meta description; the body is the
// same for every n, so per-term body figures are identical on all ten pages.
QByteArray resultPage(int n)
{
    const QByteArray number = QByteArray::number(n);
    return "<html><head><title>Red shoe " + number +
           ": shoes</title>"
           "<meta name=\"description\" content=\"Cheap red shoes " +
           number +
           "\"></head>"
           "<body>red red shoe</body></html>";
}

// Flattens one JSON row into its cell texts; a cell that is not a string comes out empty, and a
// row that is not an array gives an empty list.
QStringList cells(const QJsonValue &row)
{
    QStringList texts;
    for (const QJsonValue &cell : row.toArray())
        texts.append(cell.toString());
    return texts;
}

} // namespace

class TestSerpCommand : public QObject
{
    Q_OBJECT

    ResultsPageServer engine;
    // Addresses of the ten result pages in rank order, filled once by initTestCase and used as the
    // expected result-set addresses.
    QStringList results;

    // Arguments shared by every run against the main server: one phrase and the two terms, in the
    // order "shoe" then "red", which is also the order of the term rows in the resume. Tests
    // append --range and any other options.
    QStringList baseArguments() const
    {
        return {QStringLiteral("serp"),      QStringLiteral("--phrase"),
                QStringLiteral("red shoes"), QStringLiteral("--term"),
                QStringLiteral("shoe"),      QStringLiteral("--term"),
                QStringLiteral("red"),       QStringLiteral("--engine-base"),
                engine.baseAddress(),        QStringLiteral("--pace"),
                QStringLiteral("0")};
    }

private slots:
    void initTestCase()
    {
        // Ten pages, n from 1 to 10, each under its own path, so every result address is distinct.
        for (int n = 1; n <= 10; ++n) {
            const QString path = QStringLiteral("/r%1/shoe-%1.html").arg(n);
            engine.routePage(path, resultPage(n));
            results.append(engine.resultAddress(path));
        }
        // Hands the server the ten addresses in the order they were built; rankings and the
        // expected address list follow this order.
        engine.setResults(results, QStringLiteral("4560"));
    }

    void runsEndToEndWithJsonAndWorkbooks()
    {
        QTemporaryDir folder;
        const QString resume = folder.filePath(QStringLiteral("resume.xlsx"));
        const QString resultSet = folder.filePath(QStringLiteral("Resulset-red shoes.xlsx"));
        // Two overlapping ranges, 0-1 and 1-2, with three requests in parallel, JSON output, and
        // both workbooks written into the temporary folder.
        const CliRun run =
            runCli(baseArguments() << QStringLiteral("--range") << QStringLiteral("0-1")
                                   << QStringLiteral("--range") << QStringLiteral("1-2")
                                   << QStringLiteral("--parallel") << QStringLiteral("3")
                                   << QStringLiteral("--json") << QStringLiteral("--resume-file")
                                   << resume << QStringLiteral("--resultset-file") << resultSet);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(result.value(QStringLiteral("messages")).toArray(),
                 QJsonArray{QStringLiteral("The data have been colected.")});
        QVERIFY(result.value(QStringLiteral("caption")).toString().endsWith(u" pages found."));

        // Each resume row has 17 cells. The first column reads: a blank row, the range heading,
        // one row per term in --term order, and a closing blank row after each range.
        const QJsonArray resumeRows = result.value(QStringLiteral("resume")).toArray();
        QStringList firstColumn;
        for (const QJsonValue &row : resumeRows) {
            QCOMPARE(row.toArray().size(), 17);
            firstColumn.append(cells(row).at(0));
        }
        QCOMPARE(
            firstColumn,
            (QStringList{QString(), QStringLiteral("SERP Range: 0 To 1"), QStringLiteral("shoe"),
                         QStringLiteral("red"), QString(), QStringLiteral("SERP Range: 1 To 2"),
                         QStringLiteral("shoe"), QStringLiteral("red"), QString()}));
        // "shoe" twice in each title of four words; "red" once; the page text read whole.
        QCOMPARE(cells(resumeRows.at(2)).mid(1, 2),
                 (QStringList{QStringLiteral("20"), QStringLiteral("50")}));
        // Row 3 is the "red" row, and its figures are half those of the "shoe" row, in line with
        // the per-title counts noted above.
        QCOMPARE(cells(resumeRows.at(3)).mid(1, 2),
                 (QStringList{QStringLiteral("10"), QStringLiteral("25")}));

        const QJsonArray resultRows = result.value(QStringLiteral("resultset")).toArray();
        QStringList addresses;
        for (const QJsonValue &row : resultRows) {
            QCOMPARE(row.toArray().size(), 18);
            // Page rows are picked out by an empty first cell and a loopback address in the second
            // cell; heading and other rows fail one of the two tests.
            if (cells(row).at(0).isEmpty() && cells(row).at(1).startsWith(u"127.0.0.1"))
                addresses.append(cells(row).at(1));
        }
        // The ten addresses are expected once per range and in range order, so the list appears
        // twice.
        QCOMPARE(addresses, results + results);
        QCOMPARE(cells(resultRows.at(0)).at(0), QStringLiteral("Ranking"));
        QVERIFY(!result.value(QStringLiteral("words")).toArray().isEmpty());

        QString error;
        // The written workbooks must match the JSON: the first sheet of each has as many rows, and
        // the resume sheet holds "shoe" in the same place.
        const QJsonObject resumeBook = qm::testing::readWorkbook(resume, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonArray sheet = resumeBook.constBegin().value().toArray();
        QCOMPARE(sheet.size(), resumeRows.size());
        QCOMPARE(sheet.at(2).toArray().at(0).toString(), QStringLiteral("shoe"));
        const QJsonObject resultBook = qm::testing::readWorkbook(resultSet, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(resultBook.constBegin().value().toArray().size(), resultRows.size());
    }

    void printsTheResumeAsTabSeparatedRows()
    {
        // Without --json the resume goes to stdout as tab-joined lines. One range gives five
        // lines: blank, heading, two terms, blank. The blank rows still hold tabs, so
        // SkipEmptyParts keeps them.
        const CliRun run =
            runCli(baseArguments() << QStringLiteral("--range") << QStringLiteral("0-1"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(1).split(u'\t').at(0), QStringLiteral("SERP Range: 0 To 1"));
        QCOMPARE(lines.at(2).split(u'\t').size(), 17);
        // In text mode the completion message goes to stderr, not stdout.
        QVERIFY(run.err.contains(u"The data have been colected."));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("message");
        // 3-14 spans eleven pages, one past the ten-page cap; 5-5 spans none; a run with no
        // --range is refused; --engine 5 lies outside the engine list.
        QTest::newRow("eleven pages")
            << QStringList{QStringLiteral("--range"), QStringLiteral("3-14")}
            << QStringLiteral("10 pages per range");
        QTest::newRow("empty range")
            << QStringList{QStringLiteral("--range"), QStringLiteral("5-5")}
            << QStringLiteral("Error on typing the page range.");
        QTest::newRow("no range") << QStringList()
                                  << QStringLiteral("Enter a range of pages for evaluation.");
        QTest::newRow("engine out of the list")
            << QStringList{QStringLiteral("--range"), QStringLiteral("0-1"),
                           QStringLiteral("--engine"), QStringLiteral("5")}
            << QStringLiteral("--engine");
    }
    void refusals()
    {
        QFETCH(QStringList, extra);
        QFETCH(QString, message);
        // The server's search count is compared before and after, which proves the refusal happens
        // before any search request is sent.
        const int before = engine.searchHits();
        const CliRun run = runCli(baseArguments() + extra);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(engine.searchHits(), before);
    }

    // An engine that answers 429 with an "unusual traffic" page: the run stops with the
    // message, reports no data, and the engine's start-up dump stays off stderr.
    void unusualTrafficStopsTheRun()
    {
        // Every path on this server gets the same 429 page, whatever is asked.
        qm::testing::LoopbackServer blocked;
        blocked.setFallback([](const std::string &, qm::testing::ScriptedReply &reply) {
            reply = qm::testing::ScriptedReply::html(
                "<html><head><title>Sorry...</title></head><body><p>Our systems have detected "
                "unusual traffic from your computer network.</p></body></html>",
                429);
            return true;
        });
        // --pace 2 is expected back in the message as "one every 2 s".
        const CliRun run =
            runCli({QStringLiteral("serp"), QStringLiteral("--phrase"), QStringLiteral("shoes"),
                    QStringLiteral("--term"), QStringLiteral("shoe"), QStringLiteral("--range"),
                    QStringLiteral("3-4"), QStringLiteral("--engine-base"),
                    blocked.baseUrl() + u'/', QStringLiteral("--pace"), QStringLiteral("2")});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(u"reported unusual traffic"), qPrintable(run.err));
        QVERIFY(run.err.contains(u"Open this page in the main window's browser"));
        QVERIFY(run.err.contains(u"one every 2 s"));
        QVERIFY(!run.err.contains(u"colected"));
        // Checks that the engine's start-up output ("Init Parameters") is kept off stderr, as the
        // comment above the test describes.
        QVERIFY2(!run.err.contains(u"Init Parameters"), qPrintable(run.err));
    }

    void noResultsStopsTheRange()
    {
        // A results server with an empty result list.
        ResultsPageServer empty;
        empty.setResults({}, QStringLiteral("0"));
        const CliRun run =
            runCli({QStringLiteral("serp"), QStringLiteral("--phrase"), QStringLiteral("nothing"),
                    QStringLiteral("--term"), QStringLiteral("x"), QStringLiteral("--range"),
                    QStringLiteral("0-1"), QStringLiteral("--engine-base"), empty.baseAddress(),
                    QStringLiteral("--json")});
        QCOMPARE(run.exitCode, 1);
        const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(
            result.value(QStringLiteral("messages")).toArray(),
            QJsonArray{QStringLiteral("Google no encontró ningún resultado.\r\nLa operacion se "
                                      "cancelará.")});
        QCOMPARE(result.value(QStringLiteral("caption")).toString(),
                 QStringLiteral("Rankodex Analyzer Engine."));
        // The only resume row left is the one written before the range stopped.
        QCOMPARE(result.value(QStringLiteral("resume")).toArray().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSerpCommand)
#include "test_serpcommand.moc"
