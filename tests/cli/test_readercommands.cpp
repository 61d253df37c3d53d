/*
 * Runs the links and robots commands against a page and a robots file, both served over loopback
 * and also written as files into a temporary folder. It compares their tab-separated or JSON
 * output with what the reader should make of odd markup and malformed rules. writeFile writes
 * fixtures into the shared folder, and initTestCase registers every route before the tests run.
 */
#include "support/clirunner.h"
#include "support/loopbackserver.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using qm::testing::CliRun;
using qm::testing::LoopbackServer;
using qm::testing::runCli;
using qm::testing::ScriptedReply;

namespace {

// The page sets a base of /docs/ and has an upper-case single-quoted href with an entity and an
// unquoted rel. It also has an area with an out-of-range port, an anchor inside the title that is
// not listed, and a backslash path.
const QByteArray kPage = "<base href=\"/docs/\"><A HREF='a&amp;b.html' rel=nofollow>x</A>"
                         "<area href=\"http://h:99999/\"><title><a href=no.html></title>"
                         "<a href=\"img\\logo.png\">";

// The rules hold a misspelt Disallaw, an Allow line missing its colon, and a group named
// useragent; the expected decisions show each of these still honoured, reported with 1-based line
// numbers within the file.
const QByteArray kRobots = "User-agent: *\n"
                           "Disallaw: /private\n"
                           "Allow /private/open\n"
                           "\n"
                           "useragent: quillomat\n"
                           "Disallow: /\n";

} // namespace

// The links and robots commands show what the standard reader sees.
class TestReaderCommands : public QObject
{
    Q_OBJECT

    LoopbackServer server;
    QTemporaryDir folder;

    // Aborts the whole test program on a failed open or a short write, and returns the file's full
    // path.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the fixture");
        return file.fileName();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        server.routeHtml(u"/site/page.html"_s, kPage);
        server.route(u"/r/robots.txt"_s, ScriptedReply::html(kRobots));
        server.route(u"/broken/robots.txt"_s, ScriptedReply::html("oops", 503));
    }

    void linksOfAFetchedPage()
    {
        const CliRun run = runCli({u"links"_s, server.url(u"/site/page.html"_s)});
        QCOMPARE(run.exitCode, 0);
        const QString base = server.url(u"/docs/"_s);
        // Each line is tag, href as written with entities decoded, resolved address, and rel; the
        // backslash becomes a slash once resolved, and an unusable address is replaced by
        // "invalid: " and its reason.
        QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{u"a\ta&b.html\t"_s + base + u"a&b.html\tnofollow"_s,
                              u"area\thttp://h:99999/\tinvalid: port-out-of-range\t"_s,
                              u"a\timg\\logo.png\t"_s + base + u"img/logo.png\t"_s}));
    }

    void linksOfAFileWithItsAddress()
    {
        const QString path = writeFile(u"page.html"_s, kPage);
        // With --base the file's links resolve against the given address, but the page's own base
        // element still moves them under /docs/.
        const CliRun run =
            runCli({u"links"_s, path, u"--base"_s, u"https://example.org/x/y"_s, u"--json"_s});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(json.value(u"page"_s).toString(), u"https://example.org/x/y"_s);
        const QJsonArray links = json.value(u"links"_s).toArray();
        QCOMPARE(links.size(), 3);
        QCOMPARE(links[0][u"address"_s].toString(), u"https://example.org/docs/a&b.html"_s);
        QCOMPARE(links[0][u"rel"_s].toString(), u"nofollow"_s);
        QCOMPARE(links[1][u"invalid"_s].toString(), u"port-out-of-range"_s);
        // An invalid link carries the invalid key and no address key at all.
        QVERIFY(!links[1].toObject().contains(u"address"_s));
    }

    void missingSourceIsRefused()
    {
        const CliRun run = runCli({u"links"_s, folder.filePath(u"none.html"_s)});
        // An unreadable source exits 2 with a message that begins with the command name.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.startsWith(u"links: cannot read"_s));
    }

    void robotsDecisionsWithTheirLines_data()
    {
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("line");
        QTest::newRow("misspelt disallow") << u"otherbot"_s << u"/private/x"_s
                                           << u"/private/x\tdisallowed\t2\tDisallaw: /private"_s;
        QTest::newRow("missing colon")
            << u"otherbot"_s << u"http://h/private/open?q"_s
            << u"http://h/private/open?q\tallowed\t3\tAllow /private/open"_s;
        QTest::newRow("no rule") << u"otherbot"_s << u"/public"_s
                                 << u"/public\tallowed\t-\t(no rule matches)"_s;
        // An agent string carrying a version and a comment still selects the useragent group,
        // whose Disallow: / blocks everything.
        QTest::newRow("own group under a misspelt name")
            << u"Quillomat/9 (+x)"_s << u"/public"_s << u"/public\tdisallowed\t6\tDisallow: /"_s;
    }
    void robotsDecisionsWithTheirLines()
    {
        QFETCH(QString, agent);
        QFETCH(QString, address);
        QFETCH(QString, line);
        const QString path = writeFile(u"robots.txt"_s, kRobots);
        // Each row runs twice, from the written file and from the server, and both must print the
        // same decision.
        for (const QString &source : {path, server.url(u"/r/robots.txt"_s)}) {
            const CliRun run = runCli({u"robots"_s, source, u"--user-agent"_s, agent, address});
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.out, line + u'\n');
        }
    }

    void robotsOfAServerInTrouble()
    {
        const CliRun run = runCli(
            {u"robots"_s, server.url(u"/broken/robots.txt"_s), u"--user-agent"_s, u"x"_s, u"/a"_s});
        QCOMPARE(run.exitCode, 0);
        // A robots.txt answered with 503 makes the address disallowed with no rule line.
        QVERIFY2(run.out.startsWith(u"/a\tdisallowed\t-\t"_s), qPrintable(run.out));
    }

    void robotsNeedsAgentAndAddress()
    {
        // Leaving out either --user-agent or the address exits 2.
        QCOMPARE(runCli({u"robots"_s, u"x.txt"_s, u"/a"_s}).exitCode, 2);
        QCOMPARE(runCli({u"robots"_s, u"x.txt"_s, u"--user-agent"_s, u"b"_s}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestReaderCommands)
#include "test_readercommands.moc"
