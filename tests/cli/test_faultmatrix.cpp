// The command line against a server that misbehaves on purpose: for every fault, the exit
// code, the message naming what went wrong, and an upper bound on the time that proves the
// command neither hangs nor waits past its own time-out.
#include "support/clirunner.h"
#include "support/faultserver.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using qm::testing::CliRun;
using qm::testing::FaultServer;
using qm::testing::runCli;

namespace {

// The time-out every command is given; the browser's start takes the harvest a little more.
constexpr int kTimeoutSeconds = 2;
constexpr int kHarvestTimeoutSeconds = 5;
// Margins over the time-out: starting the program and, for the harvest, the browser engine.
constexpr int kMarginSeconds = 15;
constexpr int kHarvestMarginSeconds = 40;

struct FaultCase
{
    const char *name;
    const char *path;
    int metaExit;
    const char *metaMessage;
    int siteExit;
    const char *siteMessage;
    const char *harvestMessage; // the harvest always ends its run (exit 0) and logs each link
};

// %1 stands for the case's address.
const FaultCase kCases[] = {
    {"silent", "/silent", 3, "meta: timed out after 2 s fetching %1", 3,
     "site: timed out after 2 s fetching %1", "Timed out: %1"},
    {"slow", "/slow", 3, "meta: timed out after 2 s fetching %1", 3,
     "site: timed out after 2 s fetching %1", "Timed out: %1"},
    {"reset mid-body", "/reset", 1, "meta: could not fetch %1: ", 1,
     "site: could not fetch %1: ", "Failed: %1 ("},
    {"short body", "/short", 1, "meta: could not fetch %1: ", 1,
     "site: could not fetch %1: ", "Failed: %1 ("},
    {"redirect loop", "/loop", 1, "meta: could not fetch %1: ", 1,
     "site: could not fetch %1: ", "Failed: %1 ("},
    {"refused-scheme redirect", "/ftp", 1, "meta: could not fetch %1: ", 1,
     "site: could not fetch %1: ", "Failed: %1 ("},
    {"60 MiB", "/huge", 1, "meta: could not fetch %1: The page is larger than 33554432 bytes", 1,
     "site: could not fetch %1: page too large",
     "Failed: %1 (The page is larger than 33554432 bytes)"},
    {"gzip bomb", "/bomb", 1, "meta: could not fetch %1: The page is larger than 33554432 bytes", 1,
     "site: could not fetch %1: page too large",
     "Failed: %1 (The page is larger than 33554432 bytes)"},
    {"20 MiB gzip page", "/gzip-page", 0, "Title\tTwenty mebibytes of shoes", 0, "analyze finished",
     "Twenty mebibytes of shoes"},
    {"binary", "/binary", 0, "", 1, "Site URL does not exist", "%1 downloaded"},
    {"invalid UTF-8", "/bad-utf8", 0, "Title\tCafé crème", 0, "analyze finished", "Café crème"},
    {"BOM against header", "/bom", 0, "Title\tTête-à-tête", 0, "analyze finished", "Tête-à-tête"},
    {"200,000 links", "/links", 0, "Title\tMany links", 0, "analyze finished", "%1 downloaded"},
    {"accept and close", "/close", 1, "meta: could not fetch %1: ", 1,
     "site: could not fetch %1: ", "Failed: %1 ("},
    // The network layer takes a chunk size that is not a number for the last chunk and reports
    // no error: its reply (status, headers, signals, attributes, an empty body) is the same as
    // for a page sent as an empty chunked body, so nothing tells the two apart and the page is
    // read as empty, with nothing in it to list. kMalformedBody waits for a network layer that
    // reports the fault.
    {"bad chunk size", "/bad-chunk", 0, "", 1, "Site URL does not exist", "%1 downloaded"},
};

// The line of the output that holds the message, for the log of the matrix.
QString lineWith(const QString &text, const QString &message)
{
    const QString firstLine = message.section(u'\n', 0, 0);
    for (const QString &line : text.split(u'\n')) {
        if (!firstLine.isEmpty() && line.contains(firstLine.section(u'\t', -1)))
            return line;
    }
    return QString();
}

} // namespace

class TestFaultMatrix : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_server = std::make_unique<FaultServer>(); }

    void commandsUnderFaults_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("boundSeconds");
        const QString timeout = QString::number(kTimeoutSeconds);
        const QString harvestTimeout = QString::number(kHarvestTimeoutSeconds);
        for (const FaultCase &fault : kCases) {
            const QString path = QString::fromLatin1(fault.path);
            const QString address = m_server->url(path);
            const auto message = [&](const char *text) {
                return QString::fromUtf8(text).replace(u"%1"_s, address);
            };
            QTest::addRow("%s: meta", fault.name)
                << QStringList{u"meta"_s, address, u"--timeout"_s, timeout} << fault.metaExit
                << message(fault.metaMessage) << kTimeoutSeconds + kMarginSeconds;
            QTest::addRow("%s: site", fault.name)
                << QStringList{u"site"_s, address, u"--timeout"_s, timeout} << fault.siteExit
                << message(fault.siteMessage) << kTimeoutSeconds + kMarginSeconds;
            // The harvest reads the links of a start page in the browser and fetches them.
            const QString start = m_server->url(u"/start?to="_s + path);
            QTest::addRow("%s: harvest", fault.name)
                << QStringList{u"harvest"_s,     start, u"--timeout"_s, harvestTimeout,
                               u"--max-pages"_s, u"1"_s}
                << 0 << message(fault.harvestMessage)
                << kHarvestTimeoutSeconds + kHarvestMarginSeconds;
        }
    }
    void commandsUnderFaults() { runCase(); }

    // The browser's time-out bounds the whole job, the load and the reading of the elements:
    // a page that never comes, and pages that take the engine far longer to build and walk.
    void browserJobsUnderFaults_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("boundSeconds");
        const QString silent = m_server->url(u"/silent"_s);
        const QString nested = m_server->url(u"/nested"_s);
        const QString links = m_server->url(u"/links"_s);
        QTest::newRow("silent start page: harvest")
            << QStringList{u"harvest"_s, silent, u"--timeout"_s, u"3"_s} << 3
            << u"harvest: timed out after 3 s loading "_s + silent << 3 + kHarvestMarginSeconds;
        QTest::newRow("100,000 nested tags: harvest")
            << QStringList{u"harvest"_s, nested, u"--timeout"_s, u"3"_s} << 3
            << u"harvest: timed out after 3 s loading "_s + nested << 3 + kHarvestMarginSeconds;
        QTest::newRow("100,000 nested tags: elements")
            << QStringList{u"elements"_s, nested, u"--timeout"_s, u"3"_s} << 3
            << u"elements: timed out after 3 s loading "_s + nested << 3 + kHarvestMarginSeconds;
        QTest::newRow("200,000 links: elements")
            << QStringList{u"elements"_s, links, u"--timeout"_s, u"1"_s} << 3
            << u"elements: timed out after 1 s loading "_s + links << 1 + kHarvestMarginSeconds;
    }
    void browserJobsUnderFaults() { runCase(); }

private:
    void runCase()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(int, boundSeconds);
        QElapsedTimer clock;
        clock.start();
        // Past twice the bound the run is taken as hung and the test ends.
        const CliRun run = runCli(arguments, 2 * boundSeconds * 1000);
        const qint64 elapsedMs = clock.elapsed();
        const QString said = run.err + run.out;
        qInfo("%s | exit %d | %.1f s | %s", QTest::currentDataTag(), run.exitCode,
              double(elapsedMs) / 1000.0, qPrintable(lineWith(said, message).left(140)));
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(said.contains(message), qPrintable(said.left(2000)));
        QVERIFY2(elapsedMs <= boundSeconds * 1000LL, qPrintable(u"took %1 ms"_s.arg(elapsedMs)));
    }

    std::unique_ptr<FaultServer> m_server;
};

QTEST_GUILESS_MAIN(TestFaultMatrix)
#include "test_faultmatrix.moc"
