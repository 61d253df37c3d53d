/*
 * Checks the audit command against one fixed site served by serveAuditSite: the text summary, the
 * JSON output against site --standard, the CSV page table and the workbook's sheets. Every test
 * reads the same server, so the expected counts (30 pages, 23 issues) and the 60-character title
 * on the home page are facts of that site.
 */
#include "core/history/auditfixture.h"
#include "support/clirunner.h"
#include "support/workbookreader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using qm::testing::CliRun;
using qm::testing::runCli;

class TestAuditCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qm::testing::serveAuditSite(m_server); }

    // Counts by status class, indexability and depth, then each issue with its first pages.
    void overview()
    {
        const CliRun run = runCli({u"audit"_qs, m_server.url(u"/"_qs)});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split(u'\n');
        const QString h = m_server.baseUrl();
        // Each expected entry must equal a whole output line, indentation included, because lines
        // is the output split on newlines.
        for (const QString &expected :
             {u"Pages: 30"_qs, u"  2xx: 28"_qs, u"  3xx: 1"_qs, u"  4xx: 1"_qs,
              u"  canonicalised: 2"_qs, u"  indexable: 24"_qs, u"  noindex: 1"_qs,
              u"  not-html: 1"_qs, u"  status: 2"_qs, u"  0: 1"_qs, u"  1: 28"_qs, u"  2: 1"_qs,
              u"Issues: 23"_qs, u"  error broken-link: 2 page(s)"_qs,
              QString(u"    "_qs + h + u"/ -> "_qs + h +
                      u"/missing.html \"Go to missing.html\""_qs),
              u"  notice near-duplicate: 2 page(s)"_qs, u"  title-max-length: 60"_qs}) {
            QVERIFY2(lines.contains(expected), qPrintable(expected + u"\n"_qs + run.out));
        }
        QVERIFY(!run.out.contains(u"hidden-noindex"_qs));
    }

    // The audit's JSON is the standard mode's; the classic mode's result has no audit.
    void jsonAsTheStandardMode()
    {
        const CliRun audit = runCli({u"audit"_qs, u"--json"_qs, m_server.url(u"/"_qs)});
        const CliRun site =
            runCli({u"site"_qs, u"--standard"_qs, u"--json"_qs, m_server.url(u"/"_qs)});
        QCOMPARE(audit.exitCode, 0);
        QCOMPARE(site.exitCode, 0);
        const QJsonObject a = QJsonDocument::fromJson(audit.out.toUtf8()).object();
        const QJsonObject s = QJsonDocument::fromJson(site.out.toUtf8()).object();
        QCOMPARE(a.value(u"pages"_qs).toArray().size(), 30);
        // The audit and site --standard must give identical issues and links and the same number
        // of pages. The plain site --json run must have neither pages nor issues.
        QCOMPARE(a.value(u"issues"_qs), s.value(u"issues"_qs));
        QCOMPARE(a.value(u"links"_qs), s.value(u"links"_qs));
        QCOMPARE(a.value(u"pages"_qs).toArray().size(), s.value(u"pages"_qs).toArray().size());
        const QJsonObject home = a.value(u"pages"_qs).toArray().first().toObject();
        QCOMPARE(home.value(u"titleLength"_qs).toInt(), 60);
        QCOMPARE(home.value(u"indexability"_qs).toString(), u"indexable"_qs);
        QCOMPARE(home.value(u"h1"_qs).toArray(), QJsonArray{u"Heading"_qs});
        QCOMPARE(a.value(u"thresholds"_qs).toObject().value(u"title-max-length"_qs).toInt(), 60);
        const QJsonObject broken = a.value(u"issues"_qs).toArray().first().toObject();
        QCOMPARE(broken.value(u"id"_qs).toString(), u"broken-link"_qs);
        QCOMPARE(broken.value(u"severity"_qs).toString(), u"error"_qs);

        const CliRun classic = runCli({u"site"_qs, u"--json"_qs, m_server.url(u"/"_qs)});
        const QJsonObject c = QJsonDocument::fromJson(classic.out.toUtf8()).object();
        QVERIFY(!c.contains(u"pages"_qs));
        QVERIFY(!c.contains(u"issues"_qs));
    }

    void pagesTableAsCsv()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"pages.csv"_qs);
        const CliRun run = runCli({u"audit"_qs, u"--out"_qs, path, m_server.url(u"/"_qs)});
        QCOMPARE(run.exitCode, 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Rows end in CRLF; empty pieces are dropped, so a final line ending does not add a row.
        // 31 lines are the header plus the 30 pages, with the home page first at status 200,
        // indexable, depth 0.
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(u"\r\n"_qs, Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 31);
        QVERIFY(lines.first().startsWith(u"Address,Status,Indexability,Depth"_qs));
        QVERIFY2(lines.at(1).startsWith(m_server.url(u"/,200,indexable,0,,0,28,"_qs)),
                 qPrintable(lines.at(1)));
    }

    // The workbook has the pages, every issue's pages, the links with their targets' answers
    // and the meta tags, each on its own sheet.
    void workbookSheets()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"audit.xlsx"_qs);
        const CliRun run = runCli({u"audit"_qs, u"--out"_qs, path, m_server.url(u"/"_qs)});
        QCOMPARE(run.exitCode, 0);
        QString error;
        const QJsonObject book = qm::testing::readWorkbook(path, &error);
        QVERIFY2(!book.isEmpty(), qPrintable(error));
        // QJsonObject keeps its keys sorted, so the sheet names compare in alphabetical order.
        QCOMPARE(book.keys(),
                 (QStringList{u"Issues"_qs, u"Links"_qs, u"Meta tags"_qs, u"Pages"_qs}));
        const QString h = m_server.baseUrl();
        const QJsonArray pages = book.value(u"Pages"_qs).toArray();
        QCOMPARE(pages.size(), 31);
        QCOMPARE(pages.at(1).toArray().at(0).toString(), h + u"/"_qs);

        const QJsonArray issues = book.value(u"Issues"_qs).toArray();
        QCOMPARE(issues.first().toArray(),
                 (QJsonArray{u"Severity"_qs, u"Issue"_qs, u"Page"_qs, u"Target"_qs, u"Anchor"_qs}));
        const QJsonArray brokenLink{u"error"_qs, u"broken-link"_qs, QString(h + u"/"_qs),
                                    QString(h + u"/missing.html"_qs), u"Go to missing.html"_qs};
        QVERIFY(issues.contains(brokenLink));

        bool brokenLinkListed = false;
        // The last row from the home page to missing.html decides the result. Its fifth cell must
        // hold 404; it is read through toVariant so that a number cell and a text cell both
        // convert.
        for (const QJsonValue &row : book.value(u"Links"_qs).toArray()) {
            const QJsonArray cells = row.toArray();
            if (cells.at(0).toString() == h + u"/"_qs &&
                cells.at(1).toString() == h + u"/missing.html"_qs)
                brokenLinkListed = cells.at(4).toVariant().toInt() == 404;
        }
        QVERIFY(brokenLinkListed);

        const QJsonArray metaTags = book.value(u"Meta tags"_qs).toArray();
        QCOMPARE(metaTags.first().toArray(), (QJsonArray{u"Name"_qs, u"Content"_qs, u"Url"_qs}));
        QVERIFY(metaTags.size() > 1);
    }

private:
    qm::testing::LoopbackServer m_server;
};

QTEST_GUILESS_MAIN(TestAuditCommand)
#include "test_auditcommand.moc"
