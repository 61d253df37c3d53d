#include "report/auditreport.h"

#include <QTest>

using qm::audit::IssuePage;
using qm::audit::Severity;
using qm::audit::SiteIssue;

// The parts of the report that do not need a crawl: how long lists are cut, the compared pair.
class TestAuditReportHtml : public QObject
{
    Q_OBJECT

private slots:
    // An issue lists its first 100 pages and counts the rest, pointing to where all are.
    void longIssueIsCut()
    {
        qm::report::AuditReportData data;
        data.run.id = 7;
        data.run.address = u"http://h.test/"_qs;
        SiteIssue issue{u"missing-h1"_qs, Severity::Warning, {}};
        for (int i = 0; i < 150; ++i)
            issue.pages.append(IssuePage{u"http://h.test/p"_qs + QString::number(i), {}, {}});
        data.issues = {issue};
        const QString html = qm::report::auditReportHtml(data);
        QCOMPARE(html.count(u"<tr class=\"issue-page\">"_qs), 100);
        QVERIFY(html.contains(u"http://h.test/p99<"_qs));
        QVERIFY(!html.contains(u"http://h.test/p100<"_qs));
        QVERIFY(html.contains(u"<span class=\"page-count\">150</span>"_qs));
        QVERIFY(html.contains(u"and 50 more, not listed here: the Issues sheet"_qs));
        QVERIFY(!html.contains(u"id=\"changes\""_qs)); // a single run has no changes
    }

    // A run that checked addresses counts them by outcome and lists the blocked ones,
    // escaped; a run that checked none has no such section.
    void checkedAddresses()
    {
        qm::report::AuditReportData data;
        QVERIFY(!qm::report::auditReportHtml(data).contains(u"id=\"checks\""_qs));
        data.checksByOutcome = {{u"ok"_qs, 3}, {u"blocked"_qs, 1}};
        qm::site::CheckedLink blocked;
        blocked.address = u"http://other.test/<x>"_qs;
        blocked.status = 403;
        blocked.reason = u"403 Forbidden"_qs;
        blocked.outcome = qm::site::CheckOutcome::Blocked;
        blocked.sources = {{u"http://h.test/"_qs, qm::site::CheckUse::Link}};
        data.blockedChecks = {blocked};
        const QString html = qm::report::auditReportHtml(data);
        QVERIFY(html.contains(u"<h2>Checked addresses</h2>"_qs));
        QVERIFY(html.contains(u"<td>blocked</td><td class=\"n\">1</td>"_qs));
        QVERIFY(html.contains(u"<td>ok</td><td class=\"n\">3</td>"_qs));
        QCOMPARE(html.count(u"<tr class=\"blocked-check\">"_qs), 1);
        QVERIFY(html.contains(u"&lt;x&gt;"_qs));
        QVERIFY(!html.contains(u"<x>"_qs));
        QVERIFY(html.contains(u"<td>403 Forbidden</td>"_qs));
    }

    // A compared pair shows the changed facts with old and new values, and the issues'
    // new and mended pages.
    void comparedPair()
    {
        qm::report::AuditReportData data;
        data.run.id = 2;
        qm::history::CrawlRun older;
        older.id = 1;
        data.olderRun = older;
        data.changes.pages = {{u"http://h.test/"_qs, u"title"_qs, u"Old <t>"_qs, u"New"_qs}};
        data.changes.issues = {{u"broken-link"_qs, {u"http://h.test/a"_qs}, {}}};
        const QString html = qm::report::auditReportHtml(data);
        QVERIFY(html.contains(u"<h2>Changes since run 1"_qs));
        QVERIFY(html.contains(u"<td>title</td><td>Old &lt;t&gt;</td><td>New</td>"_qs));
        QVERIFY(html.contains(u"<span id=\"fact-change-count\">1</span>"_qs));
        QVERIFY(html.contains(u"<tr class=\"issue-change\"><td>broken-link</td>"_qs));
    }
};

QTEST_GUILESS_MAIN(TestAuditReportHtml)
#include "test_auditreporthtml.moc"
