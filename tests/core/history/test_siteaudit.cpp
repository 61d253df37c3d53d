/*
 * Tests the site audit from crawl to stored results. A SiteCrawl with auditing on is recorded by a
 * CrawlRecorder into a CrawlStore, and AuditStore reads the page facts, links and issues of that
 * run back. initTestCase serves two loopback sites and crawls each once. It keeps the pages and,
 * for the second site, the issue ids per page path in members, so the data-driven slots only look
 * things up. Later slots crawl again into the same store to compare parallelism and two audits.
 * Most slots use the shared store and m_run, so they need initTestCase to succeed first.
 */
#include "auditfixture.h"
#include "support/firststorelayout.h"

#include "history/auditcomparison.h"
#include "history/auditstore.h"
#include "history/crawlrecorder.h"
#include "history/crawlstore.h"
#include "site/sitecrawl.h"
#include "web/metatagstore.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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
    // The tag store and the crawl live only for this call; the recorder writes into the caller's
    // store while the crawl runs.
    qm::web::MetaTagStore tags;
    SiteCrawl crawl(tags);
    qm::site::SiteCrawlOptions options;
    options.mode = qm::site::LinkMode::Standard;
    options.audit = true;
    options.parallelRequests = parallel;
    crawl.setOptions(options);
    CrawlRecorder recorder(store, crawl);
    // Any failure returns 0, which callers check with run != 0.
    if (!recorder.begin({start, crawl.mode(), u"{}"_qs, QDateTime::currentDateTimeUtc()}))
        return 0;
    // The spy is attached before the crawl starts, so an early recorded signal is not missed.
    QSignalSpy recorded(&recorder, &CrawlRecorder::recorded);
    crawl.start(start);
    // Waits up to 30 seconds for recorded; a timeout or any failure text from the recorder also
    // yields 0.
    if (!recorded.wait(30000) || !recorder.failure().isEmpty())
        return 0;
    return recorder.runId();
}

} // namespace

class TestSiteAudit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Routes the audit site onto the main server; compareTwoAudits reroutes two pages and
        // calls this again to restore them.
        qm::testing::serveAuditSite(m_server);
        QVERIFY(m_dir.isValid());
        // The store file lives in m_dir, which lasts as long as the test object.
        QVERIFY(m_store.open(m_dir.filePath(u"audit.sqlite"_qs)));
        m_run = auditSite(m_store, m_server.url(u"/"_qs), 4);
        QVERIFY(m_run != 0);
        AuditStore audit(m_store);
        QVERIFY(audit.isAudited(m_run));
        // Pages are kept in the order forEachPage hands them out, which pagesOnceInOrderOfUse
        // checks.
        QVERIFY(audit.forEachPage(m_run, [&](const PageFacts &f) { m_pages.append(f); }).ok());

        serveAnswerSite(m_answers);
        const qint64 answers = auditSite(m_store, m_answers.url(u"/"_qs), 4);
        QVERIFY(answers != 0);
        QVERIFY(
            audit.forEachPage(answers, [&](const PageFacts &f) { m_answerPages.append(f); }).ok());
        // Issue pages are full addresses. Cutting the base off leaves a path key such as
        // /chain-end.html, matching the rows of answerFacts_data.
        const QString base = m_answers.baseUrl();
        const auto answerIssues = audit.issues(answers);
        QVERIFY2(answerIssues, qPrintable(answerIssues.errorText()));
        for (const qm::audit::SiteIssue &issue : answerIssues.value()) {
            for (const qm::audit::IssuePage &p : issue.pages)
                m_answerIssues[p.page.mid(base.size())].append(issue.id);
        }
    }

    // Every page the crawl used, once, in the order of use; the noindex page nothing links
    // is never met.
    void pageFacts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("foundOn");
        QTest::addColumn<int>("inlinks");
        QTest::addColumn<int>("outlinks");
        QTest::addColumn<int>("words");
        QTest::addColumn<QString>("indexability");
        QTest::addColumn<int>("titleLength");
        // Each row is named by its path, so a failing row reports which page it was.
        const auto row = [](const char *path, int status, int depth, const char *foundOn,
                            int inlinks, int outlinks, int words, const char *indexability,
                            int titleLength) {
            QTest::newRow(path) << QString::fromLatin1(path) << status << depth
                                << QString::fromLatin1(foundOn) << inlinks << outlinks << words
                                << QString::fromLatin1(indexability) << titleLength;
        };
        // The home page has depth 0, no foundOn page and no inlinks. Every other page but
        // deep.html is found on the home page, one level down.
        row("/", 200, 0, "", 0, 28, 335, "indexable", 60);
        row("/missing.html", 404, 1, "/", 1, 0, 2, "status", 13);
        row("/target.html", 200, 1, "/", 1, 1, 254, "indexable", 42);
        row("/loop-a", 302, 1, "/", 1, 0, 0, "status", 0);
        row("/no-title.html", 200, 1, "/", 1, 0, 251, "indexable", 0);
        row("/dup-title-1.html", 200, 1, "/", 1, 0, 251, "indexable", 34);
        row("/dup-title-2.html", 200, 1, "/", 1, 0, 251, "indexable", 34);
        row("/long-title.html", 200, 1, "/", 1, 0, 251, "indexable", 61);
        row("/short-title.html", 200, 1, "/", 1, 0, 251, "indexable", 5);
        row("/no-description.html", 200, 1, "/", 1, 0, 251, "indexable", 50);
        row("/dup-desc-1.html", 200, 1, "/", 1, 0, 251, "indexable", 46);
        row("/dup-desc-2.html", 200, 1, "/", 1, 0, 251, "indexable", 46);
        row("/long-description.html", 200, 1, "/", 1, 0, 251, "indexable", 52);
        row("/short-description.html", 200, 1, "/", 1, 0, 251, "indexable", 53);
        row("/no-h1.html", 200, 1, "/", 1, 0, 250, "indexable", 41);
        row("/two-h1.html", 200, 1, "/", 1, 0, 252, "indexable", 42);
        row("/noindex.html", 200, 1, "/", 1, 0, 251, "noindex", 43);
        row("/canonicalised.html", 200, 1, "/", 1, 0, 251, "canonicalised", 49);
        row("/bad-canonical.html", 200, 1, "/", 1, 0, 251, "canonicalised", 49);
        row("/en.html", 200, 1, "/", 1, 0, 251, "indexable", 38);
        row("/fr.html", 200, 1, "/", 1, 0, 251, "indexable", 38);
        row("/copy-1.html", 200, 1, "/", 1, 0, 251, "indexable", 42);
        row("/copy-2.html", 200, 1, "/", 1, 0, 251, "indexable", 42);
        row("/near-1.html", 200, 1, "/", 1, 0, 301, "indexable", 42);
        row("/near-2.html", 200, 1, "/", 1, 0, 301, "indexable", 42);
        row("/thin.html", 200, 1, "/", 1, 0, 51, "indexable", 40);
        row("/slow.html", 200, 1, "/", 1, 0, 251, "indexable", 40);
        row("/large.txt", 200, 1, "/", 1, 0, 0, "not-html", 0);
        row("/image.html", 200, 1, "/", 1, 0, 251, "indexable", 41);
        // deep.html is linked only from target.html, so it sits at depth 2.
        row("/deep.html", 200, 2, "/target.html", 1, 0, 251, "indexable", 40);
    }
    void pageFacts()
    {
        QFETCH(QString, path);
        const QString base = m_server.baseUrl();
        qsizetype at = -1;
        // The page is found by full address; a path with no match fails with that path.
        for (qsizetype i = 0; i < m_pages.size(); ++i) {
            if (m_pages.at(i).address == base + path)
                at = i;
        }
        QVERIFY2(at >= 0, qPrintable(path));
        const PageFacts &f = m_pages.at(at);
        QTEST(f.status, "status");
        QTEST(f.depth, "depth");
        // foundOn holds a full address; the base is cut off to compare with the row's path, and an
        // empty foundOn stays empty.
        QTEST(f.foundOn.isEmpty() ? QString() : f.foundOn.mid(base.size()), "foundOn");
        QTEST(f.inlinks, "inlinks");
        QTEST(f.outlinks, "outlinks");
        QTEST(f.page.wordCount, "words");
        QTEST(qm::audit::indexabilityName(f.indexability), "indexability");
        // Title length is counted in QString units and cast to int to match the column type.
        QTEST(int(f.page.title.size()), "titleLength");
    }

    void pagesOnceInOrderOfUse()
    {
        // 30 pages, one per row of pageFacts_data, from the home page to deep.html, the one page
        // found at depth 2.
        QCOMPARE(m_pages.size(), 30);
        QCOMPARE(m_pages.first().address, m_server.url(u"/"_qs));
        QCOMPARE(m_pages.last().address, m_server.url(u"/deep.html"_qs));
    }

    // The facts that need more than a row: the redirect, the home page's head, the sizes.
    void pageDetails()
    {
        const QString base = m_server.baseUrl();
        // Falls back to a default PageFacts when no page matches, so the checks below fail instead
        // of reading past the list.
        const auto page = [&](const QString &path) {
            for (const PageFacts &f : std::as_const(m_pages)) {
                if (f.address == base + path)
                    return f;
            }
            return PageFacts();
        };
        const PageFacts target = page(u"/target.html"_qs);
        // target.html is reached through /moved, which answered 302, and that hop is kept with the
        // page.
        QCOMPARE(target.redirects, (QList<qm::audit::RedirectStep>{{base + u"/moved"_qs, 302}}));
        const PageFacts home = page(u"/"_qs);
        QCOMPARE(home.page.canonical, base + u"/"_qs);
        QCOMPARE(home.page.lang, u"en"_qs);
        QCOMPARE(home.page.h1, QStringList{u"Heading"_qs});
        QCOMPARE(home.contentType, u"text/html; charset=utf-8"_qs);
        // One byte past a mebibyte: 1024 * 1024 + 1 = 1048577 bytes.
        QCOMPARE(page(u"/large.txt"_qs).bytes, 1024 * 1024 + 1);
        QVERIFY(page(u"/slow.html"_qs).timeMs >= 1000);
        QVERIFY(page(u"/loop-a"_qs).redirectLoop);
        QCOMPARE(page(u"/image.html"_qs).page.imagesWithoutAlt, 1);
        // The 404 page also carries a failure text.
        QCOMPARE(page(u"/missing.html"_qs).failure.isEmpty(), false);
    }

    // What the answers' headers and a chain of redirects tell, on a site of its own: a page
    // three hops away, a noindex sent as a header, a canonical named by a Link header (one
    // to itself, which is no issue).
    void answerFacts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("redirects"); // path and status of each hop
        QTest::addColumn<QString>("indexability");
        QTest::addColumn<QString>("canonical");
        QTest::addColumn<QStringList>("issues"); // the ids of the issues that name the page
        // The home page names itself as canonical through a Link header, which raises no issue.
        // Its one issue is internal-redirect, as it links /chain-1, which redirects.
        QTest::newRow("home") << u"/"_qs << QStringList() << u"indexable"_qs << u"/"_qs
                              << QStringList{u"internal-redirect"_qs};
        // chain-end.html is reached after three hops, each with its own status, and it is the page
        // redirect-chain names.
        QTest::newRow("three hops away")
            << u"/chain-end.html"_qs
            << QStringList{u"/chain-1 301"_qs, u"/chain-2 302"_qs, u"/chain-3 308"_qs}
            << u"indexable"_qs << QString() << QStringList{u"redirect-chain"_qs};
        // The noindex comes only from the X-Robots-Tag header; the page has no robots meta.
        QTest::newRow("X-Robots-Tag noindex")
            << u"/header-noindex.html"_qs << QStringList() << u"noindex"_qs << QString()
            << QStringList{u"noindex"_qs};
        // The Link header lists a preload entry before the canonical one, so only the
        // rel=canonical entry may count; it points to /, which makes the page canonicalised.
        QTest::newRow("Link header canonical")
            << u"/link-canonical.html"_qs << QStringList() << u"canonicalised"_qs << u"/"_qs
            << QStringList{u"canonicalised"_qs};
    }
    void answerFacts()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, redirects);
        QFETCH(QString, indexability);
        QFETCH(QString, canonical);
        QFETCH(QStringList, issues);
        const QString base = m_answers.baseUrl();
        const auto found =
            std::find_if(m_answerPages.cbegin(), m_answerPages.cend(),
                         [&](const PageFacts &f) { return f.address == base + path; });
        QVERIFY2(found != m_answerPages.cend(), qPrintable(path));
        QStringList hops;
        for (const qm::audit::RedirectStep &step : found->redirects)
            hops.append(step.address.mid(base.size()) + u' ' + QString::number(step.status));
        QCOMPARE(hops, redirects);
        QCOMPARE(qm::audit::indexabilityName(found->indexability), indexability);
        // canonical() is compared by path, and an empty canonical stays empty.
        QCOMPARE(found->canonical().mid(base.size()), canonical);
        // Time to first byte must not be negative or exceed the total time.
        QVERIFY(found->ttfbMs >= 0 && found->timeMs >= found->ttfbMs);
        // value() gives an empty list for a page with no issues, as the redirect pages have.
        QCOMPARE(m_answerIssues.value(path), issues);
    }

    void links()
    {
        AuditStore audit(m_store);
        QList<StoredLink> fromTarget;
        QList<StoredLink> toMoved;
        const QString base = m_server.baseUrl();
        // Visits each stored link of the run, keeping the links from target.html and the links to
        // /moved.
        QVERIFY(audit.forEachLink(m_run, [&](const StoredLink &link) {
            if (link.from == base + u"/target.html"_qs)
                fromTarget.append(link);
            if (link.to == base + u"/moved"_qs)
                toMoved.append(link);
        }));
        QCOMPARE(fromTarget, (QList<StoredLink>{{base + u"/target.html"_qs, base + u"/deep.html"_qs,
                                                 u"Go to deep.html"_qs, QString(), 200,
                                                 base + u"/deep.html"_qs}}));
        // The link to /moved is stored with status 200 and target.html as its last field, the page
        // pageDetails finds behind that redirect.
        QCOMPARE(toMoved,
                 (QList<StoredLink>{{base + u"/"_qs, base + u"/moved"_qs, u"Go to moved"_qs,
                                     QString(), 200, base + u"/target.html"_qs}}));
    }

    void issues()
    {
        AuditStore audit(m_store);
        QStringList found;
        const QString base = m_server.baseUrl();
        const auto issues = audit.issues(m_run);
        QVERIFY2(issues, qPrintable(issues.errorText()));
        for (const qm::audit::SiteIssue &issue : issues.value()) {
            for (const qm::audit::IssuePage &p : issue.pages) {
                // One line per issue page: id, severity name, page path, target path and anchor.
                // Trimming drops the trailing spaces left when target and anchor are empty.
                found.append(QString(issue.id + u' ' + qm::audit::severityName(issue.severity) +
                                     u' ' + p.page.mid(base.size()) + u' ' +
                                     p.target.mid(base.size()) + u' ' + p.anchor)
                                 .trimmed());
            }
        }
        // The comparison fixes the order in which issues and their pages come back, not just the
        // set. Paired issues such as near-duplicate name each page with the other as its target.
        const QStringList expected{
            u"broken-link error / /missing.html Go to missing.html"_qs,
            u"broken-link error / /loop-a Go to loop-a"_qs,
            u"internal-redirect warning / /moved Go to moved"_qs,
            u"redirect-loop error /loop-a"_qs,
            u"missing-title error /no-title.html"_qs,
            u"duplicate-title warning /dup-title-1.html"_qs,
            u"duplicate-title warning /dup-title-2.html"_qs,
            u"title-too-long notice /long-title.html"_qs,
            u"title-too-short notice /short-title.html"_qs,
            u"missing-description warning /no-description.html"_qs,
            u"duplicate-description warning /dup-desc-1.html"_qs,
            u"duplicate-description warning /dup-desc-2.html"_qs,
            u"description-too-long notice /long-description.html"_qs,
            u"description-too-short notice /short-description.html"_qs,
            u"missing-h1 warning /no-h1.html"_qs,
            u"multiple-h1 notice /two-h1.html"_qs,
            u"noindex notice /noindex.html"_qs,
            u"canonicalised notice /bad-canonical.html"_qs,
            u"canonicalised notice /canonicalised.html"_qs,
            u"canonical-not-ok warning /bad-canonical.html /missing.html"_qs,
            u"hreflang-no-return warning /en.html /fr.html"_qs,
            u"exact-duplicate warning /copy-1.html"_qs,
            u"exact-duplicate warning /copy-2.html"_qs,
            u"near-duplicate notice /near-1.html /near-2.html"_qs,
            u"near-duplicate notice /near-2.html /near-1.html"_qs,
            u"thin-content notice /thin.html"_qs,
            u"slow-page warning /slow.html"_qs,
            u"large-page notice /large.txt"_qs,
            u"image-without-alt notice /image.html"_qs,
        };
        QCOMPARE(found, expected);
    }

    // Pages fetched several at once are stored as one at a time stores them.
    void sameAtAnyParallelism()
    {
        // One request at a time, into the same store, gives a new run to compare with the
        // four-at-once run m_run.
        const qint64 run = auditSite(m_store, m_server.url(u"/"_qs), 1);
        QVERIFY(run != 0);
        AuditStore audit(m_store);
        QStringList one;
        QVERIFY(audit
                    .forEachPage(run,
                                 [&](const PageFacts &f) {
                                     // Address, content hash and foundOn of each page, in order,
                                     // must match those of the parallel crawl.
                                     one.append(f.address + u' ' + f.page.contentHash + u' ' +
                                                f.foundOn);
                                 })
                    .ok());
        QStringList four;
        for (const PageFacts &f : std::as_const(m_pages))
            four.append(f.address + u' ' + f.page.contentHash + u' ' + f.foundOn);
        QCOMPARE(one, four);
        // Flattens a run's issues into one string per issue page. A failed read becomes its error
        // text, so a failure on either side shows in the comparison.
        const auto flat = [&](qint64 id) {
            QStringList lines;
            const auto issues = audit.issues(id);
            if (!issues)
                lines.append(issues.errorText());
            for (const qm::audit::SiteIssue &issue :
                 issues ? issues.value() : QList<qm::audit::SiteIssue>()) {
                for (const qm::audit::IssuePage &p : issue.pages)
                    lines.append(issue.id + p.page + p.target + p.anchor);
            }
            return lines;
        };
        // The strings hold full addresses, which match because both runs crawled the same server.
        QCOMPARE(flat(run), flat(m_run));
    }

    // A second audit after the site changed: the facts that changed, old and new, and per
    // issue the pages that newly have it and those mended.
    void compareTwoAudits()
    {
        // no-title.html gains a title, and thin.html gains a robots noindex meta with 50 words;
        // the site is then crawled again.
        qm::testing::FixturePage titled;
        titled.title = u"Now the page has a title of its own"_qs;
        m_server.routeHtml(u"/no-title.html"_qs, qm::testing::fixtureHtml(u"no-title"_qs, titled));
        qm::testing::FixturePage hidden;
        hidden.head = u"<meta name=\"robots\" content=\"noindex\">"_qs;
        hidden.body = qm::testing::fixtureWords(u"thin"_qs, 50);
        m_server.routeHtml(u"/thin.html"_qs, qm::testing::fixtureHtml(u"thin"_qs, hidden));
        const qint64 newer = auditSite(m_store, m_server.url(u"/"_qs), 4);
        // The original routes come back before any check can fail and end the slot, so later slots
        // see the unchanged site.
        qm::testing::serveAuditSite(m_server);
        QVERIFY(newer != 0);
        AuditStore audit(m_store);
        const auto compared = compareAudits(audit, m_run, newer);
        QVERIFY2(compared, qPrintable(compared.errorText()));
        const AuditComparison &comparison = compared.value();
        const QString h = m_server.baseUrl();
        // Only the two changed facts are listed, each with its old and new value; the old title is
        // empty.
        const QList<FactChange> pages{
            {h + u"/no-title.html"_qs, u"title"_qs, QString(), titled.title},
            {h + u"/thin.html"_qs, u"indexability"_qs, u"indexable"_qs, u"noindex"_qs},
        };
        QCOMPARE(comparison.pages, pages);
        // Each entry lists first the pages that newly have the issue, then those mended: thin.html
        // newly has noindex and no longer counts as thin content, and no-title.html no longer
        // lacks a title.
        const QList<IssueChange> issues{
            {u"missing-title"_qs, {}, {h + u"/no-title.html"_qs}},
            {u"noindex"_qs, {h + u"/thin.html"_qs}, {}},
            {u"thin-content"_qs, {}, {h + u"/thin.html"_qs}},
        };
        QCOMPARE(comparison.issues, issues);
    }

    // A store that is not open refuses each call by its kind, and nothing is taken as read.
    void closedStoreFailsByKind()
    {
        CrawlStore closed;
        AuditStore audit(closed);
        // Writes to a closed store fail as NotOpen, while reads fail as Unreadable.
        QCOMPARE(audit.appendBatch(1, {}).kind(), StoreError::NotOpen);
        QCOMPARE(audit.finishAudit(1, {}).kind(), StoreError::NotOpen);
        QCOMPARE(audit.forEachPage(1, [](const PageFacts &) {}).kind(), StoreError::Unreadable);
        QCOMPARE(audit.issues(1).kind(), StoreError::Unreadable);
        QVERIFY(!audit.isAudited(1));
    }

    // A file of the first layout gains the audit tables in place; its runs stay readable.
    void migratesFirstLayout()
    {
        const QString path = m_dir.filePath(u"old.sqlite"_qs);
        {
            // A raw connection named old builds a first-layout file with one run and one row, and
            // it is closed before the store opens the file.
            QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"old"_qs);
            raw.setDatabaseName(path);
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            const QStringList firstLayout =
                qm::testing::firstStoreLayout() +
                QStringList{u"INSERT INTO crawl_runs (address, mode, started, finished, outcome, "
                            "page_count, row_count) VALUES ('http://old.example/', 'standard', "
                            "'2025-01-01T00:00:00.000Z', 1, 'finished', 1, 1)"_qs,
                            u"INSERT INTO crawl_rows VALUES (1, 0, 'Title', 'Old page', "
                            "'http://old.example/')"_qs,
                            u"PRAGMA user_version = 1"_qs};
            for (const QString &sql : firstLayout)
                QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
            raw.close();
        }
        // The connection is removed only after the QSqlDatabase object has gone out of scope, so
        // Qt does not find it still in use.
        QSqlDatabase::removeDatabase(u"old"_qs);
        CrawlStore store;
        const auto opened = store.open(path);
        QVERIFY2(opened, qPrintable(opened.errorText()));
        const auto old = store.load(1);
        QVERIFY(old);
        QCOMPARE(old->run.address, u"http://old.example/"_qs);
        QCOMPARE(old->rows.size(), 1);
        QCOMPARE(old->rows.first().content, u"Old page"_qs);
        AuditStore audit(store);
        // The old run was never audited, and asking for its issues gives an empty list instead of
        // an error.
        QVERIFY(!audit.isAudited(1));
        const auto none = audit.issues(1);
        QVERIFY2(none, qPrintable(none.errorText()));
        QVERIFY(none.value().isEmpty());
        // The upgraded file takes a new audit whose run id is above the old run's.
        const qint64 run = auditSite(store, m_server.url(u"/"_qs), 4);
        QVERIFY(run > 1);
        QVERIFY(audit.isAudited(run));
        // 23 issues, one per distinct issue id in the expected list of the issues slot.
        QCOMPARE(audit.issues(run).value().size(), 23);
    }

private:
    static void serveAnswerSite(LoopbackServer &server)
    {
        using qm::testing::fixtureHtml;
        using qm::testing::FixturePage;
        using qm::testing::ScriptedReply;
        FixturePage home;
        // The home page links the three paths the answerFacts rows check.
        home.links = {u"chain-1"_qs, u"header-noindex.html"_qs, u"link-canonical.html"_qs};
        ScriptedReply homeReply = ScriptedReply::html(fixtureHtml(u"home"_qs, home));
        // The home answer names / itself as canonical through a Link header.
        homeReply.headers = {{"Link", "</>; rel=\"canonical\""}};
        server.route(u"/"_qs, homeReply);
        // Builds a reply with only a status and a Location header.
        const auto hop = [](int status, const QByteArray &location) {
            ScriptedReply reply;
            reply.status = status;
            reply.headers = {{"Location", location}};
            return reply;
        };
        // Three hops, answering 301, 302, then 308, lead to chain-end.html.
        server.route(u"/chain-1"_qs, hop(301, "/chain-2"));
        server.route(u"/chain-2"_qs, hop(302, "/chain-3"));
        server.route(u"/chain-3"_qs, hop(308, "/chain-end.html"));
        server.routeHtml(u"/chain-end.html"_qs, fixtureHtml(u"chain"_qs, {}));
        ScriptedReply noindex = ScriptedReply::html(fixtureHtml(u"noindex"_qs, {}));
        noindex.headers = {{"X-Robots-Tag", "noindex, nofollow"}};
        server.route(u"/header-noindex.html"_qs, noindex);
        ScriptedReply canonicalised = ScriptedReply::html(fixtureHtml(u"canonical"_qs, {}));
        canonicalised.headers = {{"Link", "<http://elsewhere.example/>; rel=preload, </>; "
                                          "rel=\"canonical\""}};
        server.route(u"/link-canonical.html"_qs, canonicalised);
    }

    LoopbackServer m_server;
    LoopbackServer m_answers; // the site of answerFacts
    QList<PageFacts> m_answerPages;
    QHash<QString, QStringList> m_answerIssues; // issue ids by page path
    QTemporaryDir m_dir;
    // One store shared by all slots; each crawl adds a run to it.
    CrawlStore m_store;
    // Id of the first audit of the main site, set in initTestCase; 0 means no run was recorded.
    qint64 m_run = 0;
    // Pages of that run, in the order forEachPage gave them.
    QList<PageFacts> m_pages;
};

// Runs the slots with a console application object and no GUI.
QTEST_GUILESS_MAIN(TestSiteAudit)
#include "test_siteaudit.moc"
