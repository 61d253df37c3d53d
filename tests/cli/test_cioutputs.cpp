/*
 * Drives quillomat-cli against the audit fixture site served on loopback and checks the outputs
 * meant for scripts and CI: the --fail-on exit code and verdict line, the refusal of option sets
 * it cannot use, the JUnit report, the NDJSON stream and the progress line. initTestCase starts
 * m_server once, and every test passes its root address as the last argument, so all the page and
 * issue counts below describe that one site. Runs go through runCli, which returns the exit code
 * and both streams. The progress test also uses stderrOnTerminal, so that the program sees a
 * terminal on its standard error.
 */
#include "core/history/auditfixture.h"
#include "support/clirunner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using qm::testing::CliRun;
using qm::testing::runCli;

namespace {

// Runs quillomat-cli with its standard error on a pseudo-terminal, as in a person's shell;
// gives what the terminal received.
QString stderrOnTerminal(const QStringList &arguments)
{
    // openpty gives both ends of one pseudo-terminal: the child writes to the slave end, and this
    // process reads what arrives on the master end.
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        qFatal("no pseudo-terminal");
    // QProcess redirects its streams to files by name, so the slave end is handed over as its
    // device path from ttyname.
    const QString slavePath = QString::fromLocal8Bit(ttyname(slave));
    QProcess process;
    process.setProgram(QStringLiteral(QUILLOMAT_CLI));
    process.setArguments(arguments);
    process.setStandardErrorFile(slavePath);
    // Standard output is discarded; only what reaches the terminal is returned.
    process.setStandardOutputFile(QProcess::nullDevice());
    // The spy records the finished signal, and its wait runs the event loop that lets QProcess
    // notice the exit.
    QSignalSpy finished(&process, &QProcess::finished);
    process.start();
    QByteArray received;
    // Read as it comes, so the terminal's buffer never fills and holds the program up.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // With O_NONBLOCK set, read returns -1 as soon as nothing is waiting, so each call empties
    // what has arrived and never blocks.
    const auto drain = [&] {
        char buffer[4096];
        for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
            received.append(buffer, n);
    };
    // This loop ends at the first 50 ms wait that times out, or once finished has been emitted.
    while (finished.isEmpty() && finished.wait(50))
        drain();
    // Polls in 50 ms steps until the process has finished, draining the master end after each
    // step.
    while (finished.isEmpty())
        finished.wait(50), drain();
    // Picks up whatever was written between the last drain and the exit.
    drain();
    close(slave);
    close(master);
    // The bytes are returned as the program wrote them, carriage returns included.
    return QString::fromUtf8(received);
}

} // namespace

class TestCiOutputs : public QObject
{
    Q_OBJECT

private slots:
    // Every test crawls this one server, which is why the expected counts are fixed numbers.
    void initTestCase() { qm::testing::serveAuditSite(m_server); }

    // --fail-on ends a run that found a listed issue with 4, after its whole output.
    void failOnExitCode_data()
    {
        // Each row leaves out the address, which failOnExitCode appends. An empty failingLine
        // means that no verdict line is expected.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("failingLine");
        // error takes in broken-link, which the site has on 2 pages, so the run ends with 4.
        QTest::newRow("severity") << QStringList{u"audit"_qs, u"--fail-on"_qs, u"error"_qs} << 4
                                  << u"audit: failing on error broken-link: 2 page(s)"_qs;
        // Of the two ids listed, only near-duplicate is found, and the verdict names it with its
        // own severity, notice.
        QTest::newRow("ids, one found")
            << QStringList{u"audit"_qs, u"--fail-on"_qs, u"redirect-chain,near-duplicate"_qs} << 4
            << u"audit: failing on notice near-duplicate: 2 page(s)"_qs;
        // The space after the comma is accepted: the run is not refused with 2. Neither id occurs
        // on the site, so it ends with 0.
        QTest::newRow("ids the site has not")
            << QStringList{u"audit"_qs, u"--fail-on"_qs, u"mixed-content, redirect-chain"_qs} << 0
            << QString();
        // Without --fail-on, the issues found leave the exit code at 0.
        QTest::newRow("no list") << QStringList{u"audit"_qs} << 0 << QString();
        // site --standard takes the same option, and its verdict line starts with the mode's name.
        QTest::newRow("standard site")
            << QStringList{u"site"_qs, u"--standard"_qs, u"--fail-on"_qs, u"broken-link"_qs} << 4
            << u"site: failing on error broken-link: 2 page(s)"_qs;
    }
    void failOnExitCode()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, failingLine);
        // The address goes last, after the row's own arguments.
        const CliRun run = runCli(arguments << m_server.url(u"/"_qs));
        QCOMPARE(run.exitCode, exitCode);
        // Everything is printed before the verdict: the overview ends with its thresholds, the
        // rows with the broken links.
        QVERIFY2(run.out.contains(u"near-duplicate-similarity: 0.9"_qs) ||
                     run.out.contains(u"Broken Links:\n"_qs),
                 qPrintable(run.out));
        // Whole lines of standard error are compared, so the verdict has to stand alone on its
        // line.
        if (!failingLine.isEmpty())
            QVERIFY2(run.err.split(u'\n').contains(failingLine), qPrintable(run.err));
        QVERIFY(!run.err.contains(u"failing on warning"_qs)); // only what the list names
    }

    // A list it cannot read, or a mode without an audit, is refused before any crawl.
    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // The id is checked against the known ones, so a near spelling is refused and echoed back
        // after "not:".
        QTest::newRow("unknown id")
            << QStringList{u"audit"_qs, u"--fail-on"_qs, u"broken-links"_qs}
            << u"audit: --fail-on takes error, warning, notice or issue ids; not: broken-links"_qs;
        // A list made only of a separator leaves no entry at all, which has a message of its own.
        QTest::newRow("empty list") << QStringList{u"audit"_qs, u"--fail-on"_qs, u","_qs}
                                    << u"audit: --fail-on needs a severity or an issue id."_qs;
        // In classic site mode, --junit alone brings the message that names all three options.
        QTest::newRow("classic site")
            << QStringList{u"site"_qs, u"--junit"_qs, u"x.xml"_qs}
            << u"site: --fail-on, --junit and --ndjson need --standard."_qs;
        QTest::newRow("json and ndjson") << QStringList{u"audit"_qs, u"--json"_qs, u"--ndjson"_qs}
                                         << u"audit: give --json or --ndjson, not both."_qs;
    }
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // m_server is shared by all the tests, so the hit count is compared before and after the
        // run rather than with zero.
        const int before = m_server.totalHits();
        const CliRun run = runCli(arguments << m_server.url(u"/"_qs));
        // Refusals end with 2, apart from the 4 of a --fail-on verdict.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // An unchanged count shows that the refusal came before any request.
        QCOMPARE(m_server.totalHits(), before);
    }

    // The JUnit file is valid against the common schema, has a suite per issue kind and a
    // failing case per page an issue touches, naming the linking page and the anchor.
    void junitFile()
    {
        // The directory and the report are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"audit.xml"_qs);
        const CliRun run = runCli({u"audit"_qs, u"--junit"_qs, path, m_server.url(u"/"_qs)});
        // Without --fail-on, the failures listed in the report do not change the exit code.
        QCOMPARE(run.exitCode, 0);

        // Needs xmllint on the path. A nonzero exit fails the test and shows xmllint's own
        // messages.
        QProcess xmllint;
        xmllint.start(u"xmllint"_qs,
                      {u"--noout"_qs, u"--schema"_qs, QStringLiteral(JUNIT_XSD), path});
        QVERIFY(xmllint.waitForFinished(30000));
        QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().constData());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        // suite holds the name of the last testsuite opened, so each failure element after it is
        // credited to that suite.
        QMap<QString, int> failuresBySuite;
        QStringList suites;
        QString suite;
        QStringList brokenLinkTexts;
        // Only start elements are acted on; the text, end elements and everything else are
        // skipped.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"testsuite") {
                suite = xml.attributes().value(u"name"_qs).toString();
                suites.append(suite);
                // The failures attribute is taken as written, not counted from the failure
                // elements.
                failuresBySuite[suite] = xml.attributes().value(u"failures"_qs).toInt();
            } else if (xml.name() == u"failure" && suite == u"broken-link") {
                QCOMPARE(xml.attributes().value(u"type"_qs).toString(), u"error"_qs);
                // readElementText reads up to the failure's end element, so the loop goes on after
                // it.
                brokenLinkTexts.append(xml.readElementText());
            }
        }
        // atEnd is also true after a parse error, so the error has to be checked separately.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // One per issue kind, but the opt-in checks (sitemaps, external links, resources) only
        // when the run found them.
        QCOMPARE(suites.size(), 25);
        QCOMPARE(suites.first(), u"broken-link"_qs);
        QCOMPARE(failuresBySuite.value(u"broken-link"_qs), 2);
        QCOMPARE(failuresBySuite.value(u"near-duplicate"_qs), 2);
        QCOMPARE(failuresBySuite.value(u"mixed-content"_qs), 0);
        // baseUrl has no trailing slash, so "/" and "/missing.html" are appended to it.
        const QString h = m_server.baseUrl();
        // The failure text is three lines, each ending in a newline: linking page, target, anchor.
        QVERIFY2(brokenLinkTexts.contains(u"Linking page: "_qs + h + u"/\nLinks to: "_qs + h +
                                          u"/missing.html\nAnchor: Go to missing.html\n"_qs),
                 qPrintable(brokenLinkTexts.join(u"\n--\n")));
    }

    // One object per page as it is done, then the summary; the pages are the JSON result's.
    void ndjsonLines()
    {
        // Two parallel fetches must still give the pages in the JSON result's order, because the
        // comparison at the end is order-sensitive.
        const CliRun run = runCli({u"site"_qs, u"--standard"_qs, u"--ndjson"_qs, u"--parallel"_qs,
                                   u"2"_qs, m_server.url(u"/"_qs)});
        QCOMPARE(run.exitCode, 0);
        // SkipEmptyParts drops the empty part after the final newline.
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        // 30 page objects and one summary.
        QCOMPARE(lines.size(), 31);
        QStringList addresses;
        for (const QString &line : lines.first(30)) {
            QJsonParseError error;
            // Each line is parsed on its own, so each must be a complete JSON object.
            const QJsonObject page = QJsonDocument::fromJson(line.toUtf8(), &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
            QCOMPARE(page.value(u"type"_qs).toString(), u"page"_qs);
            addresses.append(page.value(u"address"_qs).toString());
        }
        const QJsonObject summary = QJsonDocument::fromJson(lines.last().toUtf8()).object();
        QCOMPARE(summary.value(u"type"_qs).toString(), u"summary"_qs);
        QCOMPARE(summary.value(u"pages"_qs).toInt(), 30);
        QCOMPARE(summary.value(u"stopped"_qs).toBool(), false);
        const QJsonArray issues = summary.value(u"issues"_qs).toArray();
        QCOMPARE(issues.size(), 23);
        // The first issue is broken-link on 2 pages, the same count that the --fail-on rows
        // report.
        QCOMPARE(issues.first().toObject(), (QJsonObject{{u"id"_qs, u"broken-link"_qs},
                                                         {u"severity"_qs, u"error"_qs},
                                                         {u"pages"_qs, 2}}));

        // A second, plain audit run supplies the reference order of the page addresses.
        const CliRun json = runCli({u"audit"_qs, u"--json"_qs, m_server.url(u"/"_qs)});
        QStringList expected;
        for (const QJsonValue &page :
             QJsonDocument::fromJson(json.out.toUtf8()).object().value(u"pages"_qs).toArray())
            expected.append(page.toObject().value(u"address"_qs).toString());
        QCOMPARE(addresses, expected);
    }

    // The progress line is drawn only on a terminal, and never with --quiet.
    void progressOnlyOnTerminal()
    {
        const QString url = m_server.url(u"/"_qs);
        const QString terminal = stderrOnTerminal({u"audit"_qs, url});
        QVERIFY2(terminal.contains(u"pages done, "_qs), qPrintable(terminal));
        QVERIFY(terminal.contains(u" waiting, "_qs));
        QVERIFY(terminal.contains(u" problems, "_qs));
        QVERIFY(terminal.contains(u" pages/s, 0:0"_qs));
        // The last state stays on its own line: 30 pages, the missing one and the loop failed.
        QVERIFY2(terminal.contains(u"30 pages done, 0 waiting, "_qs), qPrintable(terminal));

        // --quiet drops the progress line but still prints the analyze finished message.
        const QString quiet = stderrOnTerminal({u"audit"_qs, u"--quiet"_qs, url});
        QVERIFY2(!quiet.contains(u"pages done"_qs), qPrintable(quiet));
        QVERIFY(quiet.contains(u"analyze finished"_qs));

        // Through runCli, standard error is not a terminal, so neither the progress text nor any
        // carriage return appears.
        const CliRun piped = runCli({u"audit"_qs, url});
        QCOMPARE(piped.exitCode, 0);
        QVERIFY(!piped.err.contains(u"pages done"_qs));
        QVERIFY(!piped.err.contains(u'\r'));
    }

private:
    // Serves the fixture site for the whole class; initTestCase fills it.
    qm::testing::LoopbackServer m_server;
};

// Runs without a GUI; QProcess and the spies still need the core event loop.
QTEST_GUILESS_MAIN(TestCiOutputs)
#include "test_cioutputs.moc"
