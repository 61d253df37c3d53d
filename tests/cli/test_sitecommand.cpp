/*
 * Runs the CLI's "site" crawl command as a child process against loopback servers. It checks text,
 * JSON, workbook and CSV output, link and resource checks, stopping by signal, and refusals. The
 * local runCli puts "site" before the given arguments and keeps stdout both raw and split into
 * non-empty lines. The shared server holds a small site: the home page links a.html and gone.html;
 * gone.html is never routed, so it answers 404; a.html links b.html; and /bare/ has no links. h
 * holds that server's base address, and expected addresses are built from it.
 */
#include "support/loopbackserver.h"
#include "support/workbookreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using qm::testing::LoopbackServer;

namespace {

// exitCode stays -1 unless the process ended normally. out holds stdout as non-empty lines, and
// rawOut holds the same bytes unsplit for JSON parsing.
struct CliRun
{
    int exitCode = -1;
    QStringList out;
    QString err;
    QByteArray rawOut;
};

// Waits up to 120 s. A hang calls qFatal, which aborts the whole test binary instead of failing
// one test. A crash is reported as -1, so it cannot pass for a real exit code.
CliRun runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUILLOMAT_CLI), QStringList{QStringLiteral("site")} + arguments);
    if (!process.waitForFinished(120000))
        qFatal("quillomat-cli site did not finish");
    CliRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.rawOut = process.readAllStandardOutput();
    // SkipEmptyParts drops blank lines, including the one after the final newline.
    run.out = QString::fromUtf8(run.rawOut).split(u'\n', Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Head markup and link targets are inserted as given, without escaping; each link's text is "x".
QByteArray page(const QByteArray &title, const QByteArray &head, const QList<QByteArray> &links)
{
    QByteArray html = "<html><head><title>" + title + "</title>" + head + "</head><body>";
    for (const QByteArray &link : links)
        html += "<a href=\"" + link + "\">x</a>";
    return html + "</body></html>";
}

} // namespace

class TestSiteCommand : public QObject
{
    Q_OBJECT

    LoopbackServer server;
    // Base address of the shared server; the expected rows show it has no final "/".
    QString h;

private slots:
    void initTestCase()
    {
        // The description contains a real tab character. Text output prints it escaped as a
        // backslash and "t", while the workbook and the CSV keep the tab itself.
        server.routeHtml(QStringLiteral("/"),
                         page("Home", "<meta name=\"description\" content=\"Tab\there\">",
                              {"a.html", "gone.html"}));
        server.routeHtml(QStringLiteral("/a.html"), page("A", "", {"b.html"}));
        server.routeHtml(QStringLiteral("/b.html"), page("B", "", {}));
        server.routeHtml(QStringLiteral("/bare/"), page("Bare", "", {}));
        h = server.baseUrl();
    }

    void printsRowsAndBrokenLinks()
    {
        const CliRun run = runCli({h + QStringLiteral("/")});
        QCOMPARE(run.exitCode, 0);
        // Each level after the first is marked by a row with empty name and address, such as
        // "Second Level". The broken links follow their own header line.
        QCOMPARE(
            run.out,
            (QStringList{QStringLiteral("description\tTab\\there\t") + h + QStringLiteral("/"),
                         QStringLiteral("Title\tHome\t") + h + QStringLiteral("/"),
                         QStringLiteral("Title\tA\t") + h + QStringLiteral("/a.html"),
                         QStringLiteral("\tSecond Level\t"),
                         QStringLiteral("Title\tB\t") + h + QStringLiteral("/b.html"),
                         QStringLiteral("\tThird Level\t"), QStringLiteral("\tQuarter Level\t"),
                         QStringLiteral("Broken Links:"), h + QStringLiteral("/gone.html")}));
        // All of stderr is compared: one problem line naming the page it was found on, then the
        // completion message.
        QCOMPARE(run.err.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("problem: 404 ") + h +
                                  QStringLiteral("/gone.html (404 Not Found) found on ") + h +
                                  QStringLiteral("/"),
                              QStringLiteral("analyze finished")}));
    }

    void printsJson()
    {
        // Sixteen parallel fetches, starting from h without a final "/".
        const CliRun run = runCli(
            {QStringLiteral("--json"), QStringLiteral("--parallel"), QStringLiteral("16"), h});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject result = QJsonDocument::fromJson(run.rawOut).object();
        const QJsonArray rows = result.value(QStringLiteral("rows")).toArray();
        // The same seven rows as in text mode; broken links are given in their own array.
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows.at(3).toObject(),
                 (QJsonObject{{QStringLiteral("name"), QString()},
                              {QStringLiteral("content"), QStringLiteral("Second Level")},
                              {QStringLiteral("url"), QString()}}));
        QCOMPARE(rows.at(4).toObject().value(QStringLiteral("url")).toString(),
                 h + QStringLiteral("/b.html"));
        QCOMPARE(result.value(QStringLiteral("broken")).toArray(),
                 QJsonArray{QJsonValue(h + QStringLiteral("/gone.html"))});
        QCOMPARE(result.value(QStringLiteral("messages")).toArray(),
                 QJsonArray{QStringLiteral("analyze finished")});
        QCOMPARE(result.value(QStringLiteral("stopped")), QJsonValue(false));
        QCOMPARE(result.value(QStringLiteral("mode")).toString(), QStringLiteral("classic"));
        QCOMPARE(result.value(QStringLiteral("problems")).toArray(),
                 (QJsonArray{
                     QJsonObject{{QStringLiteral("url"), QString(h + QStringLiteral("/gone.html"))},
                                 {QStringLiteral("foundOn"), h},
                                 {QStringLiteral("status"), 404},
                                 {QStringLiteral("reason"), QStringLiteral("404 Not Found")}}}));
        // The start address (no final "/") is the root: it, a, gone and b, each once, and
        // robots.txt.
        QCOMPARE(result.value(QStringLiteral("fetches")).toInt(), 5);
    }

    void savesTheResultList()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.xlsx"));
        const CliRun run = runCli({QStringLiteral("--out"), path, h});
        QCOMPARE(run.exitCode, 0);
        // No error pointer is given here, so a read failure would only show up as a wrong sheet
        // count.
        const QJsonObject book = qm::testing::readWorkbook(path);
        QCOMPARE(book.size(), 1);
        const QJsonArray sheet = book.begin().value().toArray();
        QCOMPARE(sheet.size(), 7);
        QCOMPARE(sheet.at(0).toArray(),
                 (QJsonArray{QStringLiteral("description"), QStringLiteral("Tab\there"),
                             QJsonValue(h + QStringLiteral("/"))}));
        // The empty cells of a level-marker row are stored empty and read back as null.
        QCOMPARE(sheet.at(3).toArray(),
                 (QJsonArray{QJsonValue(), QStringLiteral("Second Level"), QJsonValue()}));
    }

    // A meta content past a workbook cell's limit no longer loses the file: it is cut, the
    // command says so, and a title that reads like a number stays text.
    void savesAnOverlongCellCut()
    {
        LoopbackServer longPages; // the crawl starts at the site's root
        longPages.routeHtml(
            QStringLiteral("/"),
            page("2024", "<meta name=\"description\" content=\"" + QByteArray(40000, 'w') + "\">",
                 {"x.html"}));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.xlsx"));
        const CliRun run = runCli({QStringLiteral("--out"), path, longPages.baseUrl()});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(QStringLiteral("site: warning: ") + path +
                                  QStringLiteral(": 1 cell was longer")),
                 qPrintable(run.err));
        const QList<QList<qm::testing::StoredCell>> rows = qm::testing::readWorkbookCells(path);
        QVERIFY(rows.size() >= 2);
        const QString content = rows.at(0).at(1).value.toString();
        // The cut text fills the cell exactly, ending with the " [cut]" mark.
        QCOMPARE(content.size(), 32767);
        QVERIFY(content.endsWith(QStringLiteral("w [cut]")));
        // Row 1 is the title row, and its cell must be stored as text, not as a number.
        QCOMPARE(rows.at(1).at(1).value, QJsonValue(QStringLiteral("2024")));
        QVERIFY(!rows.at(1).at(1).number);
    }

    void standardModeAndPageLimit()
    {
        // --max-pages 2 stops the standard crawl after two pages, so "stopped" is true.
        const CliRun run = runCli({QStringLiteral("--json"), QStringLiteral("--standard"),
                                   QStringLiteral("--max-pages"), QStringLiteral("2"), h});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject result = QJsonDocument::fromJson(run.rawOut).object();
        QCOMPARE(result.value(QStringLiteral("mode")).toString(), QStringLiteral("standard"));
        QCOMPARE(result.value(QStringLiteral("stopped")), QJsonValue(true));
        const QJsonArray rows = result.value(QStringLiteral("rows")).toArray();
        // The start page under its own address (with character references read), then A.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).toObject().value(QStringLiteral("url")).toString(),
                 h + QStringLiteral("/"));
        QCOMPARE(rows.at(2).toObject(),
                 (QJsonObject{{QStringLiteral("name"), QStringLiteral("Title")},
                              {QStringLiteral("content"), QStringLiteral("A")},
                              {QStringLiteral("url"), QString(h + QStringLiteral("/a.html"))}}));
    }

    // Links off the site and what pages load are checked with the options: the JSON lists each
    // address once with its outcome; a broken one is a problem, a blocked one is said apart.
    void checksLinksAndResources()
    {
        // The second server is reached through "localhost", so its links count as off the site.
        // /missing is not routed there and answers 404, /forbidden answers 403, and /gone.css is
        // not routed on the site.
        LoopbackServer site;
        LoopbackServer other;
        const QByteArray o = "http://localhost:" + QByteArray::number(other.port());
        site.routeHtml(QStringLiteral("/"),
                       page("Home", "<link rel=stylesheet href=\"/gone.css\">",
                            {o + "/missing", o + "/forbidden", o + "/missing"}));
        other.routeHtml(QStringLiteral("/forbidden"), page("No", "", {}), 403);
        const QString start = site.url(QStringLiteral("/"));
        const CliRun json = runCli({QStringLiteral("--json"), QStringLiteral("--standard"),
                                    QStringLiteral("--check-external"),
                                    QStringLiteral("--check-resources"), start});
        QCOMPARE(json.exitCode, 0);
        const QJsonObject result = QJsonDocument::fromJson(json.rawOut).object();
        QStringList checks;
        for (const QJsonValue &check : result.value(QStringLiteral("checks")).toArray())
            checks.append(check[QStringLiteral("url")].toString() + u' ' +
                          check[QStringLiteral("outcome")].toString());
        const QString h2 = QString::fromUtf8(o);
        // External links come in page order, then the stylesheet. Each address appears once, with
        // its outcome.
        QCOMPARE(checks, (QStringList{h2 + QStringLiteral("/missing broken"),
                                      h2 + QStringLiteral("/forbidden blocked"),
                                      site.url(QStringLiteral("/gone.css")) + u" broken"_qs}));
        QStringList problems;
        for (const QJsonValue &problem : result.value(QStringLiteral("problems")).toArray())
            problems.append(problem[QStringLiteral("url")].toString());
        // Only broken addresses count as problems; the 403 is reported as blocked.
        QCOMPARE(problems, (QStringList{h2 + QStringLiteral("/missing"),
                                        site.url(QStringLiteral("/gone.css"))}));

        // Without --check-resources, the stylesheet is not checked. The blocked link gets a
        // "blocked:" line on stderr, apart from the "problem:" lines.
        const CliRun text =
            runCli({QStringLiteral("--standard"), QStringLiteral("--check-external"), start});
        QCOMPARE(text.exitCode, 0);
        QVERIFY2(text.err.contains(QStringLiteral("blocked: 403 ") + h2 +
                                   QStringLiteral("/forbidden (403 Forbidden) found on ") + start),
                 qPrintable(text.err));
        QVERIFY(
            text.err.contains(QStringLiteral("problem: 404 ") + h2 + QStringLiteral("/missing")));
    }

    void standardModeListsBrokenPagesByStatus()
    {
        const CliRun run = runCli({QStringLiteral("--standard"), h + QStringLiteral("/")});
        QCOMPARE(run.exitCode, 0);
        // Everything from the "Broken Links:" header to the end of stdout is compared.
        QCOMPARE(run.out.mid(run.out.indexOf(QStringLiteral("Broken Links:"))),
                 (QStringList{QStringLiteral("Broken Links:"), h + QStringLiteral("/gone.html")}));
        // The trailing "\n" pins the found-on address to end exactly at h plus "/".
        QVERIFY(run.err.contains(QStringLiteral("problem: 404 ") + h +
                                 QStringLiteral("/gone.html (404 Not Found) found on ") + h +
                                 QStringLiteral("/\n")));
    }

    void savesCsv()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.csv"));
        // The .csv extension selects CSV output. Lines end in CRLF: one header line, then the
        // seven rows.
        const CliRun run = runCli({QStringLiteral("--out"), path, h});
        QCOMPARE(run.exitCode, 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines.at(0), QStringLiteral("Name,Content,Url"));
        QCOMPARE(lines.at(1), QStringLiteral("description,Tab\there,") + h + QStringLiteral("/"));
        QCOMPARE(lines.at(4), QStringLiteral(",Second Level,"));
    }

    // SIGTERM and SIGINT end the crawl as Stop does: the result so far, exit 130.
    void signalStopsTheCrawl_data()
    {
        QTest::addColumn<bool>("interrupt");
        QTest::newRow("SIGTERM") << false;
        QTest::newRow("SIGINT") << true;
    }
    void signalStopsTheCrawl()
    {
        QFETCH(bool, interrupt);
        LoopbackServer slow;
        // Every path answers with 20 links whose names include that path, with '/' turned into
        // '_'. Each page therefore leads to new pages, and with the 300 ms delay the crawl keeps
        // running until it is stopped.
        slow.setFallback([](const std::string &path, qm::testing::ScriptedReply &reply) {
            QByteArray links;
            for (int i = 0; i < 20; ++i)
                links += "<a href=\"p" + QByteArray::number(i) +
                         QByteArray(path.c_str()).replace('/', '_') + ".html\">x</a>";
            reply = qm::testing::ScriptedReply::html("<title>Slow</title>" + links);
            reply.delayMs = 300;
            return true;
        });
        QProcess process;
        process.start(QStringLiteral(QUILLOMAT_CLI),
                      {QStringLiteral("site"), QStringLiteral("--json"),
                       QStringLiteral("--parallel"), QStringLiteral("1"), slow.baseUrl()});
        QVERIFY(process.waitForStarted());
        // At least three pages are fetched before the signal is sent, so some rows exist when the
        // crawl stops.
        QTRY_VERIFY_WITH_TIMEOUT(slow.totalHits() >= 3, 20000);
        ::kill(pid_t(process.processId()), interrupt ? SIGINT : SIGTERM);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // A signal-stopped crawl must end normally with code 130 and still print its JSON, marked
        // as stopped.
        QCOMPARE(process.exitCode(), 130);
        const QJsonObject result =
            QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        QCOMPARE(result.value(QStringLiteral("stopped")), QJsonValue(true));
        QVERIFY(!result.value(QStringLiteral("rows")).toArray().isEmpty());
    }

    // Refused input exits 2; a site that could not be crawled is a failed job, exit 1, with
    // the fetch that failed named after the window's own message.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments"); // %1 stands for the server's address
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("messages");
        // A single empty argument is given as the address.
        QTest::newRow("empty address")
            << QStringList{QString()} << 2 << QStringList{QStringLiteral("A URL must enter")};
        // The start page loads, but it has no links, so the job fails with exit 1 and two
        // messages.
        QTest::newRow("start page without links")
            << QStringList{QStringLiteral("%1/bare/")} << 1
            << QStringList{QStringLiteral("Site URL does not exist"),
                           QStringLiteral("URL does not exist")};
        QTest::newRow("nothing there")
            << QStringList{QStringLiteral("--timeout"), QStringLiteral("5"),
                           QStringLiteral("127.0.0.1:1")}
            << 1
            << QStringList{QStringLiteral("problem: 0 http://127.0.0.1:1 (connection refused)"),
                           QStringLiteral("Site URL does not exist"),
                           QStringLiteral("site: could not fetch http://127.0.0.1:1: connection "
                                          "refused")};
        QTest::newRow("no pages at all")
            << QStringList{QStringLiteral("--max-pages"), QStringLiteral("0"), QStringLiteral("%1")}
            << 2
            << QStringList{QStringLiteral("site: --max-pages takes a whole number from 1 to "
                                          "999999999.")};
        QTest::newRow("checks without the standard mode")
            << QStringList{QStringLiteral("--check-external"), QStringLiteral("%1")} << 2
            << QStringList{QStringLiteral("site: --check-external and --check-resources need "
                                          "--standard.")};
        QTest::newRow("parallel out of range")
            << QStringList{QStringLiteral("--parallel"), QStringLiteral("0"), QStringLiteral("%1")}
            << 2
            << QStringList{QStringLiteral("site: --parallel takes a whole number from 1 to 32.")};
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, messages);
        // Puts the shared server's address in place of each %1.
        for (QString &argument : arguments)
            argument.replace(QStringLiteral("%1"), h);
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        // All of stderr must equal the expected lines exactly, so any extra line fails the row.
        QCOMPARE(run.err.split(u'\n', Qt::SkipEmptyParts), messages);
    }
};

QTEST_GUILESS_MAIN(TestSiteCommand)
#include "test_sitecommand.moc"
