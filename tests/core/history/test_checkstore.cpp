/*
 * Crawls a loopback site whose pages link to, and embed images from, a second loopback server
 * reached under another host name. The audit, the external check and the resource check are all
 * on, and the run is written to a SQLite CrawlStore through a CrawlRecorder. The first test
 * compares the checked links that the crawl reports with those CheckStore reads back, and reads
 * two issues from AuditStore. The second test strips a store back to an older layout and expects
 * it to upgrade in place on open. Both tests share one temporary directory and the routes set in
 * initTestCase.
 */
#include "history/auditstore.h"
#include "history/checkstore.h"
#include "history/crawlrecorder.h"
#include "history/crawlstore.h"
#include "history/storeschema.h"
#include "site/sitecrawl.h"
#include "support/loopbackserver.h"
#include "web/metatagstore.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace qm::history;
using qm::site::CheckedLink;
using qm::site::CheckedLinks;
using qm::site::SiteCrawl;
using qm::testing::LoopbackServer;
using qm::testing::ScriptedReply;

// The addresses a run checked are stored with it, and the broken ones are the issues
// broken-external-link and broken-resource, with the pages that name them.
class TestCheckStore : public QObject
{
    Q_OBJECT

    LoopbackServer m_site;
    // The second server, which every off-site address points at.
    LoopbackServer m_other;
    QTemporaryDir m_dir;

    QString site(const QString &path) const { return m_site.url(path); }
    // Another host: the site is on 127.0.0.1, whatever the port.
    QString other(const QString &path) const
    {
        return QStringLiteral("http://localhost:%1").arg(m_other.port()) + path;
    }

    // Crawls the site audited with both checks into the store; returns the run, and what the
    // crawl itself found.
    qint64 checkSite(CrawlStore &store, CheckedLinks *checked)
    {
        // A test macro cannot return a value, so every failure here returns run 0 instead, and
        // callers check the result against 0.
        qm::web::MetaTagStore tags;
        SiteCrawl crawl(tags);
        qm::site::SiteCrawlOptions options;
        options.mode = qm::site::LinkMode::Standard;
        options.audit = true;
        options.checkExternal = true;
        options.checkResources = true;
        crawl.setOptions(options);
        CrawlRecorder recorder(store, crawl);
        const QString start = site(u"/"_qs);
        // begin has to succeed before the crawl starts; otherwise the helper gives up with 0.
        if (!recorder.begin({start, crawl.mode(), u"{}"_qs, QDateTime::currentDateTimeUtc()}))
            return 0;
        // The spy is created before start so that a recorded signal sent early is not missed. The
        // wait allows up to 30 seconds.
        QSignalSpy recorded(&recorder, &CrawlRecorder::recorded);
        crawl.start(start);
        if (!recorded.wait(30000) || !recorder.failure().isEmpty())
            return 0;
        *checked = crawl.checkedLinks();
        return recorder.runId();
    }

    // Returns the pages of the issue with the given id, or an empty list if the run has no such
    // issue. A failed read aborts the whole test with qFatal, because this helper returns a list
    // and cannot use QVERIFY.
    QList<qm::audit::IssuePage> issuePages(AuditStore &audit, qint64 run, const QString &id)
    {
        const auto issues = audit.issues(run);
        if (!issues)
            qFatal("issues not read: %s", qPrintable(issues.errorText()));
        for (const qm::audit::SiteIssue &issue : issues.value()) {
            if (issue.id == id)
                return issue.pages;
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        // The home page links a.html and three addresses on the other host. It also embeds
        // /gone.png, which has no route, and the other host's pic.png.
        m_site.routeHtml(u"/"_qs,
                         (u"<title>Home</title><a href=\"a.html\">a</a>"
                          "<a href=\"%1\">gone</a><a href=\"%2\">no</a><a href=\"%3\">ok</a>"
                          "<img src=\"/gone.png\" alt=\"\"><img src=\"%4\" alt=\"\">"_qs)
                             .arg(other(u"/missing"_qs), other(u"/forbidden"_qs), other(u"/ok"_qs),
                                  other(u"/pic.png"_qs))
                             .toUtf8());
        // a.html repeats the missing link and gone.png, so each broken address is expected under
        // two pages.
        m_site.routeHtml(u"/a.html"_qs, (u"<title>A</title><a href=\"%1\">gone</a>"
                                         "<img src=\"/gone.png\" alt=\"\">"_qs)
                                            .arg(other(u"/missing"_qs))
                                            .toUtf8());
        m_other.routeHtml(u"/ok"_qs, "<title>Fine</title>");
        // A 403 on another host, which the later assertion expects not to count as broken.
        m_other.routeHtml(u"/forbidden"_qs, "<title>No</title>", 403);
        m_other.routeHtml(u"/pic.png"_qs, "png", 403);
    }

    void checksAreStoredAndBrokenOnesAreIssues()
    {
        CrawlStore store;
        QVERIFY(store.open(m_dir.filePath(u"checks.sqlite"_qs)));
        CheckedLinks found;
        const qint64 run = checkSite(store, &found);
        QVERIFY(run != 0);
        QCOMPARE(found.size(), 5); // three links off the site, two images

        CheckedLinks stored;
        QVERIFY(CheckStore(store)
                    .forEach(run, [&](const CheckedLink &link) { stored.append(link); })
                    .ok());
        // The lists are compared in order, so the store must give the checks back in the order the
        // crawl listed them.
        QCOMPARE(stored, found);

        AuditStore audit(store);
        using Pages = QList<qm::audit::IssuePage>;
        // Only /missing is expected. /forbidden and /ok do not appear, and each entry leaves its
        // third field empty.
        QCOMPARE(issuePages(audit, run, u"broken-external-link"_qs),
                 (Pages{{site(u"/"_qs), other(u"/missing"_qs), {}},
                        {site(u"/a.html"_qs), other(u"/missing"_qs), {}}}));
        // An on-site 404 is broken; another host's 403 is blocked, not broken.
        QCOMPARE(issuePages(audit, run, u"broken-resource"_qs),
                 (Pages{{site(u"/"_qs), site(u"/gone.png"_qs), {}},
                        {site(u"/a.html"_qs), site(u"/gone.png"_qs), {}}}));
    }

    // A store of the layout before checks gains their tables in place; its runs stay.
    void storeOfTheLayoutBeforeMigratesInPlace()
    {
        const QString path = m_dir.filePath(u"before.sqlite"_qs);
        qint64 oldRun = 0;
        {
            CrawlStore store;
            QVERIFY(store.open(path));
            CheckedLinks found;
            oldRun = checkSite(store, &found);
            QVERIFY(oldRun != 0);
        }
        {
            // A named connection, so that the connections this test opens elsewhere are left
            // alone.
            QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"before"_qs);
            raw.setDatabaseName(path);
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            // The listed tables and the index are dropped, and the schema version is set to 4, so
            // the file looks like a store written before checks existed.
            for (const QString &sql :
                 {u"DROP TABLE checked_sources"_qs, u"DROP TABLE checked_links"_qs,
                  u"DROP TABLE sitemap_files"_qs, u"DROP TABLE sitemap_pages"_qs,
                  u"DROP TABLE sitemap_problems"_qs, u"DROP TABLE script_changes"_qs,
                  u"DROP TABLE crawl_queue"_qs, u"DROP TABLE crawl_resume"_qs,
                  u"DROP INDEX links_by_source"_qs, u"PRAGMA user_version = 4"_qs})
                QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
            raw.close();
        }
        // The connection is removed only after raw has gone out of scope, so no QSqlDatabase still
        // refers to it.
        QSqlDatabase::removeDatabase(u"before"_qs);
        CrawlStore store;
        const auto opened = store.open(path);
        QVERIFY2(opened, qPrintable(opened.errorText()));
        // The run written before the downgrade can still be loaded after the migration.
        QVERIFY(store.load(oldRun));
        CheckedLinks none;
        // The old run's checks went with the dropped tables, so reading them succeeds but yields
        // nothing.
        QVERIFY(CheckStore(store).forEach(oldRun, [&](const CheckedLink &l) { none.append(l); }));
        QVERIFY(none.isEmpty());
        CheckedLinks found;
        const qint64 run = checkSite(store, &found);
        // A new run on the migrated store gets a larger id, and its checks are stored and read
        // back whole.
        QVERIFY(run > oldRun);
        CheckedLinks stored;
        QVERIFY(CheckStore(store).forEach(run, [&](const CheckedLink &l) { stored.append(l); }));
        QCOMPARE(stored, found);
    }
};

QTEST_GUILESS_MAIN(TestCheckStore)
#include "test_checkstore.moc"
