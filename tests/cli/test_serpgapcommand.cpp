/*
 * Runs the CLI's "serp-gap" command against a loopback server that serves three top pages and the
 * user's own page, and checks that printed rows, JSON, the HTML report and the workbook agree. The
 * top results come either from a results file or from an engine results page served by a second
 * loopback server. initTestCase writes that results file into the shared temporary folder as
 * "rank,address" lines, and every test reuses the same server and folder. Refusals must exit 2. An
 * engine check page must exit 1 before the user's page is fetched.
 */
#include "support/clirunner.h"
#include "support/loopbackserver.h"
#include "support/workbookreader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using qm::testing::CliRun;
using qm::testing::runCli;

// serp-gap over a list of three top results and the user's page, served on loopback: the
// printed rows, the JSON and the workbook hold the same figures.
class TestSerpGapCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (int n = 1; n <= 3; ++n) {
            // Page n says "boots" n times in its body; only the first has it in its title.
            const QByteArray title = n == 1 ? "Boots for winter" : "Winter wear";
            m_server.routeHtml(QStringLiteral("/top%1").arg(n),
                               "<html><head><title>" + title +
                                   "</title></head><body><h1>Wear</h1><p>" +
                                   QByteArray("boots ").repeated(n) + "</p></body></html>");
        }
        m_server.routeHtml(
            QStringLiteral("/mine"),
            "<html><head><title>My shop</title></head><body><p>boots</p></body></html>");
        // The folder must be valid before the results file is written into it; every later test
        // reads or writes files in it.
        QVERIFY(m_dir.isValid());
        QFile list(m_dir.filePath(QStringLiteral("results.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        // One line per top page, for example "1,<address of /top1>", in rank order.
        for (int n = 1; n <= 3; ++n)
            list.write(QByteArray::number(n) + ',' +
                       m_server.url(QStringLiteral("/top%1").arg(n)).toUtf8() + '\n');
    }

    void jsonAndWorkbookAgree()
    {
        const QString workbook = m_dir.filePath(QStringLiteral("gap.xlsx"));
        const QString report = m_dir.filePath(QStringLiteral("gap.html"));
        const CliRun run =
            runCli({QStringLiteral("serp-gap"), QStringLiteral("--term"), QStringLiteral("boots"),
                    QStringLiteral("--page"), m_server.url(QStringLiteral("/mine")),
                    QStringLiteral("--results"), m_dir.filePath(QStringLiteral("results.txt")),
                    QStringLiteral("--json"), QStringLiteral("--out"), workbook,
                    QStringLiteral("--report"), report});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
        const QJsonArray pages = json.value(QStringLiteral("pages")).toArray();
        QCOMPARE(pages.size(), 5); // header, three top pages, yours
        QCOMPARE(pages.at(4).toArray().at(0).toString(), QStringLiteral("Yours"));
        const QJsonArray terms = json.value(QStringLiteral("terms")).toArray();
        // Worked figures: "boots" is in the title of only one of the three top pages, and not in
        // "My shop", so the row reads "1 of 3" and "0". The bodies of all three top pages contain
        // it, and the user's body has it once, giving "3 of 3" and "1".
        QVERIFY(terms.contains(QJsonArray{QStringLiteral("boots"), QStringLiteral("Title"),
                                          QStringLiteral("1 of 3"), QStringLiteral("0")}));
        QVERIFY(terms.contains(QJsonArray{QStringLiteral("boots"), QStringLiteral("Body"),
                                          QStringLiteral("3 of 3"), QStringLiteral("1")}));

        // The HTML report links every page read.
        QFile html(report);
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString reportText = QString::fromUtf8(html.readAll());
        // The report title carries the term, and each top page address must appear as a link
        // target.
        QVERIFY(reportText.contains(u"<title>Gap analysis: boots</title>"));
        for (int n = 1; n <= 3; ++n)
            QVERIFY(reportText.contains(QStringLiteral("<a href=\"%1\"")
                                            .arg(m_server.url(QStringLiteral("/top%1").arg(n)))));

        QString error;
        const QJsonObject book = qm::testing::readWorkbook(workbook, &error);
        QVERIFY2(!book.isEmpty(), qPrintable(error));
        // QJsonObject keeps its keys sorted, so this checks the set of sheet names rather than
        // their order in the workbook.
        QCOMPARE(book.keys(), (QStringList{QStringLiteral("Pages"), QStringLiteral("Summary"),
                                           QStringLiteral("Terms")}));
        // Each sheet is paired with its JSON key. Cells go through toVariant().toString() so that
        // numbers stored in the workbook compare as text. Only as many columns as the JSON row has
        // are checked.
        for (const auto &[sheet, key] :
             {std::pair{QStringLiteral("Pages"), QStringLiteral("pages")},
              std::pair{QStringLiteral("Terms"), QStringLiteral("terms")},
              std::pair{QStringLiteral("Summary"), QStringLiteral("summary")}}) {
            const QJsonArray rows = book.value(sheet).toArray();
            const QJsonArray printed = json.value(key).toArray();
            QCOMPARE(rows.size(), printed.size());
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const QJsonArray cells = rows.at(i).toArray();
                const QJsonArray expected = printed.at(i).toArray();
                for (qsizetype c = 0; c < expected.size(); ++c)
                    QCOMPARE(cells.at(c).toVariant().toString(), expected.at(c).toString());
            }
        }
    }

    // An --out path not ending in .xlsx is refused with exit 2, and no file is left under that
    // name.
    void outMustBeAWorkbook()
    {
        const CliRun run =
            runCli({QStringLiteral("serp-gap"), QStringLiteral("--term"), QStringLiteral("boots"),
                    QStringLiteral("--page"), m_server.url(QStringLiteral("/mine")),
                    QStringLiteral("--results"), m_dir.filePath(QStringLiteral("results.txt")),
                    QStringLiteral("--out"), m_dir.filePath(QStringLiteral("gap.csv"))});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("--out takes a file ending in .xlsx")),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("gap.csv"))));
    }

    // --engine reads the top results from the engine's rendered results page with the generic
    // reader: tracking hops unwrapped, the engine's own links and ads passed over, page order,
    // each address once. Results live on "localhost" so they are not the engine's own host.
    void engineResultsPageGivesTheTopPages()
    {
        // Results use "localhost" with the main server's port. The %2 is left open and filled with
        // the page number later, for example top.arg(2).
        const QString top =
            QStringLiteral("http://localhost:%1/top%2").arg(QUrl(m_server.baseUrl()).port());
        // In page order, the results page holds: a settings link on the engine itself; a /url?q=
        // hop wrapping top2, percent-encoded; a direct link to top1; an /aclk ad; top3; then top1
        // again. Read correctly, this gives 2, 1, 3.
        const QByteArray page =
            "<html><head><title>boots - Search</title></head><body>"
            "<a href='/preferences'>Settings</a>"
            "<div><a href='/url?q=" +
            QUrl::toPercentEncoding(top.arg(2)) + "&amp;sa=U'>Two</a></div><div><a href='" +
            top.arg(1).toUtf8() +
            "'>One</a></div><div><a href='/aclk?adurl=http://ads.example/'>Ad</a></div>"
            "<div><a href='" +
            top.arg(3).toUtf8() + "'>Three</a></div><div><a href='" + top.arg(1).toUtf8() +
            "'>One again</a></div></body></html>";
        // Earlier tests have already fetched the top pages, so each count is recorded first and
        // the test checks for exactly one more.
        QList<int> hitsBefore;
        for (int n = 1; n <= 3; ++n)
            hitsBefore.append(m_server.hits(QStringLiteral("/top%1").arg(n)));
        qm::testing::LoopbackServer engine;
        // The page is captured by value so the handler does not depend on this function's local
        // variable.
        engine.setFallback([page](const std::string &, qm::testing::ScriptedReply &reply) {
            reply = qm::testing::ScriptedReply::html(page);
            return true;
        });
        const CliRun run =
            runCli({QStringLiteral("serp-gap"), QStringLiteral("--phrase"), QStringLiteral("boots"),
                    QStringLiteral("--page"), m_server.url(QStringLiteral("/mine")),
                    QStringLiteral("--engine"), QStringLiteral("0"),
                    QStringLiteral("--engine-base"), engine.baseUrl() + u'/',
                    QStringLiteral("--top"), QStringLiteral("3"), QStringLiteral("--json")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QJsonArray pages = QJsonDocument::fromJson(run.out.toUtf8())
                                     .object()
                                     .value(QStringLiteral("pages"))
                                     .toArray();
        QCOMPARE(pages.size(), 5);
        for (int row = 1; row <= 3; ++row) {
            // Rows 1 to 3 follow the engine's order, so row 1 must hold top2, row 2 top1 and row 3
            // top3.
            const QString expected = top.arg(QList{2, 1, 3}.at(row - 1));
            QVERIFY2(pages.at(row).toArray().contains(expected),
                     QJsonDocument(pages.at(row).toArray()).toJson().constData());
        }
        // Each top page is fetched exactly once, so the repeated top1 link does not cause a second
        // fetch.
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(m_server.hits(QStringLiteral("/top%1").arg(n)), hitsBefore.at(n - 1) + 1);
    }

    // An engine's check page stops the run before any page is fetched: no rows, the message.
    void engineCheckPageStopsTheRun()
    {
        qm::testing::LoopbackServer engine;
        engine.setFallback([](const std::string &, qm::testing::ScriptedReply &reply) {
            reply = qm::testing::ScriptedReply::html(
                "<html><head><title>Sorry...</title></head><body><p>Our systems have detected "
                "unusual traffic from your computer network.</p></body></html>",
                429);
            return true;
        });
        // The user's page count must not change, which shows the run stopped before reading any
        // page.
        const int before = m_server.hits(QStringLiteral("/mine"));
        const CliRun run =
            runCli({QStringLiteral("serp-gap"), QStringLiteral("--phrase"), QStringLiteral("boots"),
                    QStringLiteral("--page"), m_server.url(QStringLiteral("/mine")),
                    QStringLiteral("--engine"), QStringLiteral("1"),
                    QStringLiteral("--engine-base"), engine.baseUrl() + u'/'});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(u"reported unusual traffic"), qPrintable(run.err));
        QVERIFY(run.err.contains(u"Open this page in the main window's browser"));
        QCOMPARE(m_server.hits(QStringLiteral("/mine")), before);
    }

    void resultsSourceRefusals_data()
    {
        QTest::addColumn<QStringList>("source");
        QTest::addColumn<QString>("message");
        // Exactly one source of results is required. Neither source, or both, gets the same
        // message; an engine number outside 0 to 4 gets its own message.
        QTest::newRow("neither") << QStringList()
                                 << u"give one of --results FILE and --engine N"_qs;
        QTest::newRow("both") << QStringList{u"--engine"_qs, u"0"_qs, u"--results"_qs, u"x.txt"_qs}
                              << u"give one of --results FILE and --engine N"_qs;
        QTest::newRow("no such engine")
            << QStringList{u"--engine"_qs, u"7"_qs} << u"--engine takes 0 to 4"_qs;
    }
    void resultsSourceRefusals()
    {
        QFETCH(QStringList, source);
        QFETCH(QString, message);
        const CliRun run =
            runCli(QStringList{QStringLiteral("serp-gap"), QStringLiteral("--phrase"),
                               QStringLiteral("boots"), QStringLiteral("--page"),
                               m_server.url(QStringLiteral("/mine"))} +
                   source);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

private:
    // Shared by all tests: it serves /top1 to /top3 and /mine, and its hit counters carry over
    // from test to test.
    qm::testing::LoopbackServer m_server;
    // Holds results.txt and every output file; it is removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSerpGapCommand)
#include "test_serpgapcommand.moc"
