#include "site/sitecrawl.h"
#include "sitefixture.h"
#include "support/loopbackserver.h"
#include "web/metatagstore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace qm::site;
using qm::testing::LoopbackServer;

namespace {

// Everything a run reported, and the most page files its temporary folder held at once.
struct RunRecord
{
    SiteRows rows;
    QStringList broken;
    SiteProblems problems;
    QStringList messages;
    qsizetype mostPageFiles = 0;
};

// The files this process holds open in the folder: a temporary file may have no name there.
qsizetype pageFiles(const QString &folder)
{
    const QString prefix = QDir(folder).canonicalPath() + u'/';
    qsizetype files = 0;
    const QDir handles(QStringLiteral("/proc/self/fd"));
    for (const QString &handle : handles.entryList(QDir::Files | QDir::System)) {
        if (QFile::symLinkTarget(handles.filePath(handle)).startsWith(prefix))
            ++files;
    }
    return files;
}

// Runs a crawl with TMPDIR set to the folder, where a crawl that keeps no rows puts its pages.
RunRecord runCrawl(const QString &start, const SiteCrawlOptions &options, const QString &folder)
{
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", folder.toLocal8Bit());
    qm::web::MetaTagStore store;
    SiteCrawl crawl(store);
    crawl.setOptions(options);
    RunRecord record;
    QObject::connect(&crawl, &SiteCrawl::rowsAdded, [&](const SiteRows &rows) {
        record.rows += rows;
        record.mostPageFiles = std::max(record.mostPageFiles, pageFiles(folder));
    });
    QObject::connect(&crawl, &SiteCrawl::brokenLinksAdded,
                     [&](const QStringList &links) { record.broken += links; });
    QObject::connect(&crawl, &SiteCrawl::problemsAdded,
                     [&](const SiteProblems &problems) { record.problems += problems; });
    QObject::connect(&crawl, &SiteCrawl::message,
                     [&](const QString &text, SiteCrawl::MessageKind) { record.messages += text; });
    QSignalSpy finished(&crawl, &SiteCrawl::finished);
    crawl.start(start);
    if (!finished.wait(120000))
        qFatal("crawl of %s never finished", qPrintable(start));
    qputenv("TMPDIR", oldTemp);
    return record;
}

} // namespace

// A crawl that keeps no rows keeps the pages it has used in a temporary file: it lists the
// same as a crawl that keeps everything in memory, and says so when the file fails.
class TestSpilledCrawl : public QObject
{
    Q_OBJECT

private slots:
    void listsTheSameAsACrawlInMemory_data()
    {
        QTest::addColumn<int>("parallel");
        QTest::addColumn<LinkMode>("mode");
        QTest::newRow("classic, one at a time") << 1 << LinkMode::Classic;
        QTest::newRow("classic, eight at once") << 8 << LinkMode::Classic;
        QTest::newRow("standard, eight at once") << 8 << LinkMode::Standard;
    }
    void listsTheSameAsACrawlInMemory()
    {
        QFETCH(int, parallel);
        QFETCH(LinkMode, mode);
        LoopbackServer server;
        qm::testing::serveGeneratedSite(server, 200);
        const QString start = server.baseUrl() + QStringLiteral("/");
        QTemporaryDir temp;
        SiteCrawlOptions inMemory;
        inMemory.parallelRequests = parallel;
        inMemory.mode = mode;
        SiteCrawlOptions noRows = inMemory;
        noRows.keepRows = false;
        const RunRecord reference = runCrawl(start, inMemory, temp.path());
        QCOMPARE(reference.mostPageFiles, 0);
        QVERIFY(reference.rows.size() > 100);
        const RunRecord spilled = runCrawl(start, noRows, temp.path());
        QCOMPARE(spilled.rows, reference.rows);
        QCOMPARE(spilled.broken, reference.broken);
        QCOMPARE(spilled.problems, reference.problems);
        QCOMPARE(spilled.messages, reference.messages);
        QCOMPARE(spilled.mostPageFiles, 1);
        QCOMPARE(pageFiles(temp.path()), 0); // removed when the run ends
    }

    void fileThatCannotBeMadeIsReportedAndLosesNothing()
    {
        LoopbackServer server;
        qm::testing::serveGeneratedSite(server, 120);
        const QString start = server.baseUrl() + QStringLiteral("/");
        QTemporaryDir temp;
        // A file where the temporary folder should be: nothing can be made in it.
        const QString notAFolder = temp.filePath(QStringLiteral("file"));
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        SiteCrawlOptions noRows;
        noRows.keepRows = false;
        const RunRecord reference = runCrawl(start, {}, temp.path());
        const RunRecord run = runCrawl(start, noRows, notAFolder);
        QCOMPARE(run.rows, reference.rows);
        QCOMPARE(run.broken, reference.broken);
        QCOMPARE(run.problems, reference.problems);
        QCOMPARE(run.messages.size(), 2); // said once, then the run's own message
        QVERIFY2(run.messages.constFirst().startsWith(QStringLiteral("Pages kept in memory: ")),
                 qPrintable(run.messages.constFirst()));
        QVERIFY(run.messages.constFirst().contains(QDir::toNativeSeparators(notAFolder)));
        QCOMPARE(run.messages.constLast(), reference.messages.constLast());
    }
};

QTEST_GUILESS_MAIN(TestSpilledCrawl)
#include "test_spilledcrawl.moc"
