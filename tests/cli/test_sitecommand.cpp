#include "support/loopbackserver.h"
#include "support/workbookreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using qm::testing::LoopbackServer;

namespace {

struct CliRun
{
    int exitCode = -1;
    QStringList out;
    QString err;
    QByteArray rawOut;
};

CliRun runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUILLOMAT_CLI), QStringList{QStringLiteral("site")} + arguments);
    if (!process.waitForFinished(120000))
        qFatal("quillomat-cli site did not finish");
    CliRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.rawOut = process.readAllStandardOutput();
    run.out = QString::fromUtf8(run.rawOut).split(u'\n', Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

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
    QString h;

private slots:
    void initTestCase()
    {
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
        QCOMPARE(
            run.out,
            (QStringList{QStringLiteral("description\tTab\\there\t") + h + QStringLiteral("/"),
                         QStringLiteral("Title\tHome\t") + h + QStringLiteral("/"),
                         QStringLiteral("Title\tA\t") + h + QStringLiteral("/a.html"),
                         QStringLiteral("\tSecond Level\t"),
                         QStringLiteral("Title\tB\t") + h + QStringLiteral("/b.html"),
                         QStringLiteral("\tThird Level\t"), QStringLiteral("\tQuarter Level\t"),
                         QStringLiteral("Broken Links:"), h + QStringLiteral("/gone.html")}));
        QCOMPARE(run.err.trimmed(), QStringLiteral("analyze finished"));
    }

    void printsJson()
    {
        const CliRun run = runCli(
            {QStringLiteral("--json"), QStringLiteral("--parallel"), QStringLiteral("16"), h});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject result = QJsonDocument::fromJson(run.rawOut).object();
        const QJsonArray rows = result.value(QStringLiteral("rows")).toArray();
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
        // The start address (no final "/"), the root, a, gone and b, each once, and robots.txt.
        QCOMPARE(result.value(QStringLiteral("fetches")).toInt(), 6);
    }

    void savesTheResultList()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.xlsx"));
        const CliRun run = runCli({QStringLiteral("--out"), path, h});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject book = qm::testing::readWorkbook(path);
        QCOMPARE(book.size(), 1);
        const QJsonArray sheet = book.begin().value().toArray();
        QCOMPARE(sheet.size(), 7);
        QCOMPARE(sheet.at(0).toArray(),
                 (QJsonArray{QStringLiteral("description"), QStringLiteral("Tab\there"),
                             QJsonValue(h + QStringLiteral("/"))}));
        QCOMPARE(sheet.at(3).toArray(),
                 (QJsonArray{QJsonValue(), QStringLiteral("Second Level"), QJsonValue()}));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments"); // %1 stands for the server's address
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("empty address")
            << QStringList{QString()} << QStringList{QStringLiteral("A URL must enter")};
        QTest::newRow("start page without links")
            << QStringList{QStringLiteral("%1/bare/")}
            << QStringList{QStringLiteral("Site URL does not exist"),
                           QStringLiteral("URL does not exist")};
        QTest::newRow("nothing there")
            << QStringList{QStringLiteral("--timeout"), QStringLiteral("5"),
                           QStringLiteral("127.0.0.1:1")}
            << QStringList{QStringLiteral("Site URL does not exist")};
        QTest::newRow("parallel out of range")
            << QStringList{QStringLiteral("--parallel"), QStringLiteral("0"), QStringLiteral("%1")}
            << QStringList{QStringLiteral("site: --parallel takes a whole number from 1 to 32.")};
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, messages);
        for (QString &argument : arguments)
            argument.replace(QStringLiteral("%1"), h);
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err.split(u'\n', Qt::SkipEmptyParts), messages);
    }
};

QTEST_GUILESS_MAIN(TestSiteCommand)
#include "test_sitecommand.moc"
