/*
 * Serves HTML pages from a LoopbackServer and runs the meta command against them, checking which
 * tags it keeps and in what order. Output is checked in two forms: tab-separated name and content
 * lines, and JSON. The file also covers the exit codes and messages of failed runs. initTestCase
 * registers every route before the first test. Each _data function feeds rows into its slot, and
 * the slot runs the program through runCli.
 */
#include "support/clirunner.h"
#include "support/loopbackserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;
using qm::testing::LoopbackServer;
using qm::testing::ScriptedReply;

using qm::testing::CliRun;
using qm::testing::runCli;

namespace {

// The page has an entity-escaped title, an http-equiv tag, keywords with a raw tab, an upper-case
// tag, and a second keywords tag differing only in case; the tests expect the title first, the
// http-equiv and repeated keywords dropped, and the rest in page order.
const QByteArray kShopPage = "<html><head>\n<TITLE>Shoes &amp; boots</TITLE>\n"
                             "<meta http-equiv=\"Content-Type\" content=\"text/html\">\n"
                             "<meta name=\"keywords\" content=\"shoes,\tboots\">\n"
                             "<META NAME=\"Description\" CONTENT=\"All about shoes\">\n"
                             "<meta name=\"keywords\" content=\"SHOES,\tBOOTS\">\n"
                             "</head><body>Shop</body></html>";

// A port with nothing listening on it.
int closedPort()
{
    // The server listens on a free port the system picks and closes when destroyed on return,
    // leaving that port with no listener.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        qFatal("no free port");
    return server.serverPort();
}

} // namespace

class TestMetaCommand : public QObject
{
    Q_OBJECT

    LoopbackServer server;

private slots:
    void initTestCase()
    {
        server.routeHtml(u"/shop"_s, kShopPage);
        // The slow route waits 4000 ms, well past the one-second --timeout used in the time-out
        // row.
        ScriptedReply slow = ScriptedReply::html("<title>Late</title>");
        slow.delayMs = 4000;
        server.route(u"/slow"_s, slow);
        server.route(u"/moved"_s, ScriptedReply::redirect("/shop"));
    }

    void printsNameAndContentPerKeptTag_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("lines");
        // In text output a tab inside the content is printed as backslash-t, so the tab between
        // name and content stays the only separator; the title's &amp; is printed as written.
        QTest::newRow("title first, duplicates and http-equiv left out")
            << u"/shop"_s
            << QStringList{u"Title\tShoes &amp; boots"_s, u"keywords\tshoes,\\tboots"_s,
                           u"Description\tAll about shoes"_s};
        // The 404 reply's body title is still listed and the run exits 0.
        QTest::newRow("a missing page still lists its title")
            << u"/no-such-page"_s << QStringList{u"Title\t404 Not Found"_s};
        QTest::newRow("redirect followed")
            << u"/moved"_s
            << QStringList{u"Title\tShoes &amp; boots"_s, u"keywords\tshoes,\\tboots"_s,
                           u"Description\tAll about shoes"_s};
    }
    void printsNameAndContentPerKeptTag()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, lines);
        const CliRun run = runCli({u"meta"_s, server.url(path)});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // Empty lines are dropped before comparing, so a trailing newline does not matter.
        QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts), lines);
    }

    void jsonHoldsTheTagsAsWritten()
    {
        const QString url = server.url(u"/shop"_s);
        const CliRun run = runCli({u"meta"_s, url, u"--json"_s});
        QCOMPARE(run.exitCode, 0);
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(object.value(u"url"_s).toString(), url);
        const QJsonArray tags = object.value(u"tags"_s).toArray();
        QCOMPARE(tags.size(), 3);
        const QJsonObject title = tags.at(0).toObject();
        QCOMPARE(title.value(u"name"_s).toString(), u"Title"_s);
        // The page has no meta tag for the title, so its tag is built in self-closing form; the
        // other entries keep their tag text exactly as written, case and raw tab included.
        QCOMPARE(title.value(u"tag"_s).toString(),
                 u"<meta name=\"Title\" content=\"Shoes &amp; boots\" />"_s);
        const QJsonObject keywords = tags.at(1).toObject();
        QCOMPARE(keywords.value(u"content"_s).toString(), u"shoes,\tboots"_s);
        QCOMPARE(keywords.value(u"tag"_s).toString(),
                 u"<meta name=\"keywords\" content=\"shoes,\tboots\">"_s);
        QCOMPARE(tags.at(2).toObject().value(u"tag"_s).toString(),
                 u"<META NAME=\"Description\" CONTENT=\"All about shoes\">"_s);
    }

    void failuresExitWithAReason_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Exit codes: 3 for a time-out, 2 for refused arguments or an unsupported scheme, 1 when
        // the fetch itself fails.
        QTest::newRow("time-out exits 3")
            << QStringList{server.url(u"/slow"_s), u"--timeout"_s, u"1"_s} << 3 << u"timed out"_s;
        QTest::newRow("ftp is refused")
            << QStringList{u"ftp://127.0.0.1/file"_s} << 2 << u"ftp://127.0.0.1/file"_s;
        QTest::newRow("nothing listening")
            << QStringList{u"http://127.0.0.1:%1/"_s.arg(closedPort())} << 1
            << u"could not fetch"_s;
        QTest::newRow("no address") << QStringList{} << 2 << u"exactly one address"_s;
        QTest::newRow("time-out not a number")
            << QStringList{server.url(u"/shop"_s), u"--timeout"_s, u"soon"_s} << 2
            << u"--timeout"_s;
    }
    void failuresExitWithAReason()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const CliRun run = runCli(QStringList{u"meta"_s} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Failures write nothing to stdout.
        QCOMPARE(run.out, QString());
    }
};

QTEST_GUILESS_MAIN(TestMetaCommand)
#include "test_metacommand.moc"
