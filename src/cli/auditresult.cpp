/*
 * Turns an audited run in the audit store into a command's two outputs: a JSON result and a
 * readable line-by-line overview. auditPageJson shapes one page, and addAuditTo gathers every
 * page, link and issue of the run plus the named thresholds into the result. Both addAuditTo and
 * auditOverview carry on when a store read fails, using what was read. Each reports one failure:
 * as auditError in JSON, or as a closing line in the overview.
 */
#include "auditresult.h"

#include "audit/textmeasure.h"

#include <QJsonArray>
#include <QMap>

namespace qm::cli {

using qm::audit::PageFacts;

namespace {

// How many of an issue's pages the overview names before summing up the rest as "... and N more".
constexpr int kFirstPagesShown = 5;

} // namespace

QJsonObject auditPageJson(const PageFacts &f)
{
    QJsonArray redirects;
    for (const qm::audit::RedirectStep &step : f.redirects)
        redirects.append(QJsonObject{{u"address"_qs, step.address}, {u"status"_qs, step.status}});
    // A negative ttfbMs or timeMs means no timing was taken and is written as null. The fields
    // here are written for every page, HTML or not.
    QJsonObject page{
        {u"address"_qs, f.address},
        {u"status"_qs, f.status},
        {u"redirects"_qs, redirects},
        {u"contentType"_qs, f.contentType},
        {u"bytes"_qs, f.bytes},
        {u"ttfbMs"_qs, f.ttfbMs >= 0 ? QJsonValue(f.ttfbMs) : QJsonValue()},
        {u"timeMs"_qs, f.timeMs >= 0 ? QJsonValue(f.timeMs) : QJsonValue()},
        {u"depth"_qs, f.depth},
        {u"foundOn"_qs, f.foundOn},
        {u"inlinks"_qs, f.inlinks},
        {u"outlinks"_qs, f.outlinks},
        {u"externalOutlinks"_qs, f.externalOutlinks},
        {u"xRobotsTag"_qs, f.xRobotsTag},
        {u"indexable"_qs, f.indexable()},
        {u"indexability"_qs, qm::audit::indexabilityName(f.indexability)},
    };
    // failure is added only when a page has one, so pages without a failure carry no such key.
    if (!f.failure.isEmpty())
        page.insert(u"failure"_qs, f.failure);
    // Pages that are not HTML stop here: the title, headings and other document fields below are
    // left out rather than written empty.
    if (!f.html)
        return page;
    const qm::audit::HtmlFacts &h = f.page;
    QJsonArray hreflang;
    for (const qm::audit::Hreflang &alternate : h.hreflang)
        hreflang.append(
            QJsonObject{{u"lang"_qs, alternate.lang}, {u"address"_qs, alternate.address}});
    page.insert(u"title"_qs, h.title);
    page.insert(u"titleLength"_qs, qm::audit::codePointLength(h.title));
    page.insert(u"description"_qs, h.description);
    page.insert(u"descriptionLength"_qs, qm::audit::codePointLength(h.description));
    page.insert(u"metaRobots"_qs, h.metaRobots);
    // canonical comes from the page facts' canonical() rather than straight from the HTML facts
    // like the fields around it.
    page.insert(u"canonical"_qs, f.canonical());
    page.insert(u"h1"_qs, QJsonArray::fromStringList(h.h1));
    page.insert(u"h2Count"_qs, h.h2Count);
    page.insert(u"wordCount"_qs, h.wordCount);
    page.insert(u"lang"_qs, h.lang);
    page.insert(u"hreflang"_qs, hreflang);
    page.insert(u"metaRefresh"_qs, h.metaRefresh);
    page.insert(u"imagesWithoutAlt"_qs, h.imagesWithoutAlt);
    page.insert(u"structuredData"_qs, QJsonArray::fromStringList(h.structuredData));
    page.insert(u"contentHash"_qs, h.contentHash);
    return page;
}

namespace {

QString statusClass(int status)
{
    // Statuses are grouped by hundreds: 404 / 100 = 4 gives "4xx", and 0 or a negative status,
    // where no answer came, gives "no answer".
    return status <= 0 ? u"no answer"_qs : QString::number(status / 100) + u"xx"_qs;
}

void appendCounts(QStringList &lines, const QString &heading, const QMap<QString, int> &counts)
{
    lines.append(heading);
    // QMap iterates in key order, so each group is listed sorted as text: depth "10" comes before
    // "2", and "not linked" comes after the digits.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        lines.append(u"  "_qs + it.key() + u": "_qs + QString::number(it.value()));
}

} // namespace

void addAuditTo(QJsonObject &result, history::AuditStore &audit, qint64 run,
                const qm::audit::AuditThresholds &thresholds)
{
    QString failure; // the first read that failed
    // note keeps only the first error message and drops later ones, so auditError names the
    // earliest read that went wrong: pages, then links, then issues.
    const auto note = [&failure](const history::StoreStatus &read) {
        if (!read && failure.isEmpty())
            failure = read.errorText();
    };
    QJsonArray pages;
    note(audit.forEachPage(run, [&](const PageFacts &f) { pages.append(auditPageJson(f)); }));
    QJsonArray links;
    note(audit.forEachLink(run, [&](const history::StoredLink &link) {
        links.append(
            QJsonObject{{u"from"_qs, link.from},
                        {u"to"_qs, link.to},
                        {u"anchor"_qs, link.anchor},
                        {u"rel"_qs, link.rel},
                        {u"status"_qs, link.status >= 0 ? QJsonValue(link.status) : QJsonValue()},
                        {u"finalAddress"_qs, link.finalAddress}});
    }));
    QJsonArray issues;
    const auto found = audit.issues(run);
    if (!found && failure.isEmpty())
        failure = found.errorText();
    // When the issues read fails, the loop runs over an empty list, so the result still gets an
    // empty issues array.
    for (const qm::audit::SiteIssue &issue :
         found ? found.value() : QList<qm::audit::SiteIssue>()) {
        QJsonArray touched;
        for (const qm::audit::IssuePage &p : issue.pages) {
            QJsonObject page{{u"page"_qs, p.page}};
            // target and anchor are added only when not empty, so an issue tied to a page alone
            // lists just the page.
            if (!p.target.isEmpty())
                page.insert(u"target"_qs, p.target);
            if (!p.anchor.isEmpty())
                page.insert(u"anchor"_qs, p.anchor);
            touched.append(page);
        }
        issues.append(QJsonObject{{u"id"_qs, issue.id},
                                  {u"severity"_qs, qm::audit::severityName(issue.severity)},
                                  {u"pages"_qs, touched}});
    }
    QJsonObject named;
    for (const auto &[name, value] : thresholds.named())
        named.insert(name, value.toDouble());
    result.insert(u"pages"_qs, pages);
    result.insert(u"links"_qs, links);
    result.insert(u"issues"_qs, issues);
    result.insert(u"thresholds"_qs, named);
    // auditError appears only when some read failed; pages, links and issues then hold whatever
    // the reads did deliver.
    if (!failure.isEmpty())
        result.insert(u"auditError"_qs, failure);
}

QStringList auditOverview(history::AuditStore &audit, qint64 run,
                          const qm::audit::AuditThresholds &thresholds)
{
    QMap<QString, int> byStatus;
    QMap<QString, int> byIndexability;
    QMap<QString, int> byDepth;
    int total = 0;
    // Only the pages are walked here; links take no part in the overview.
    const history::StoreStatus read = audit.forEachPage(run, [&](const PageFacts &f) {
        ++total;
        ++byStatus[statusClass(f.status)];
        ++byIndexability[qm::audit::indexabilityName(f.indexability)];
        // Pages only a sitemap leads to lie at no depth.
        ++byDepth[f.depth < 0 ? u"not linked"_qs : QString::number(f.depth)];
    });
    // total counts the pages the walk handed over, so it matches the sum of each group below.
    QStringList lines{u"Pages: "_qs + QString::number(total)};
    appendCounts(lines, u"By status:"_qs, byStatus);
    appendCounts(lines, u"By indexability:"_qs, byIndexability);
    appendCounts(lines, u"By depth:"_qs, byDepth);
    const auto found = audit.issues(run);
    const QList<qm::audit::SiteIssue> issues =
        found ? found.value() : QList<qm::audit::SiteIssue>();
    lines.append(u"Issues: "_qs + QString::number(issues.size()));
    for (const qm::audit::SiteIssue &issue : issues) {
        lines.append(QStringLiteral("  %1 %2: %3 page(s)")
                         .arg(qm::audit::severityName(issue.severity), issue.id)
                         .arg(issue.pages.size()));
        // At most kFirstPagesShown pages are listed per issue; e.g. an issue touching 8 pages
        // shows 5 of them, then "... and 3 more".
        for (qsizetype i = 0; i < std::min<qsizetype>(issue.pages.size(), kFirstPagesShown); ++i) {
            const qm::audit::IssuePage &p = issue.pages.at(i);
            QString line = u"    "_qs + p.page;
            // A link issue reads as page -> target "anchor", and any part that is empty is left
            // out.
            if (!p.target.isEmpty())
                line += u" -> "_qs + p.target;
            if (!p.anchor.isEmpty())
                line += u" \""_qs + p.anchor + u'"';
            lines.append(line);
        }
        if (issue.pages.size() > kFirstPagesShown)
            lines.append(
                QStringLiteral("    ... and %1 more").arg(issue.pages.size() - kFirstPagesShown));
    }
    lines.append(u"Thresholds:"_qs);
    for (const auto &[name, value] : thresholds.named())
        lines.append(u"  "_qs + name + u": "_qs + value);
    // Only one error is named: the page walk's when it failed, otherwise the issues read's.
    if (!read || !found)
        lines.append(u"The audit could not be read whole: "_qs +
                     (read ? found.errorText() : read.errorText()));
    return lines;
}

} // namespace qm::cli
