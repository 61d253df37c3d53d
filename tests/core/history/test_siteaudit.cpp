#include "auditfixture.h"

#include "history/auditstore.h"
#include "history/crawlrecorder.h"
#include "history/crawlstore.h"
#include "site/sitecrawl.h"
#include "web/metatagstore.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace qm::history;
using qm::audit::PageFacts;
using qm::site::SiteCrawl;
using qm::testing::LoopbackServer;

namespace {

// Crawls the server's site audited, into the store, and returns the run.
qint64 auditSite(CrawlStore &store, const QString &start, int parallel)
{
    qm::web::MetaTagStore tags;
    SiteCrawl crawl(tags);
    qm::site::SiteCrawlOptions options;
    options.mode = qm::site::LinkMode::Standard;
    options.audit = true;
    options.parallelRequests = parallel;
    crawl.setOptions(options);
    CrawlRecorder recorder(store, crawl);
    if (!recorder.begin({start, crawl.mode(), u"{}"_qs, QDateTime::currentDateTimeUtc()}))
        return 0;
    QSignalSpy recorded(&recorder, &CrawlRecorder::recorded);
    crawl.start(start);
    if (!recorded.wait(30000) || !recorder.failure().isEmpty())
        return 0;
    return recorder.runId();
}

} // namespace

class TestSiteAudit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_server = std::make_unique<LoopbackServer>();
        qm::testing::serveAuditSite(*m_server);
        QVERIFY(m_dir.isValid());
        QVERIFY(m_store.open(m_dir.filePath(u"audit.sqlite"_qs)));
    }

    void dump()
    {
        const qint64 run = auditSite(m_store, m_server->url(u"/"_qs), 4);
        QVERIFY(run != 0);
        AuditStore audit(m_store);
        QVERIFY(audit.isAudited(run));
        audit.forEachPage(run, [&](const PageFacts &f) {
            qDebug().noquote() << f.address.mid(m_server->baseUrl().size()) << f.status << f.depth
                               << f.foundOn.mid(m_server->baseUrl().size()) << f.inlinks
                               << f.outlinks << f.page.wordCount
                               << qm::audit::indexabilityName(f.indexability) << f.timeMs
                               << f.page.title.size();
        });
        for (const qm::audit::SiteIssue &issue : audit.issues(run)) {
            for (const auto &p : issue.pages)
                qDebug().noquote() << issue.id << p.page.mid(m_server->baseUrl().size())
                                   << p.target.mid(m_server->baseUrl().size()) << p.anchor;
        }
    }

private:
    std::unique_ptr<LoopbackServer> m_server;
    QTemporaryDir m_dir;
    CrawlStore m_store;
};

QTEST_GUILESS_MAIN(TestSiteAudit)
#include "test_siteaudit.moc"
