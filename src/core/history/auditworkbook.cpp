/*
 * Turns an audited run into sheet rows for the workbook writer. Each sheet gets a RowSource. A
 * RowSource is a callable that, when the writer invokes it, builds an AuditStore on the given
 * CrawlStore and passes each stored page, issue, link or site row to the visitor as cell texts. It
 * returns false if reading the store fails. The sources capture the store by reference, so the
 * store must outlive the save. A .csv path gets the pages table alone.
 */
#include "auditworkbook.h"

#include "audit/textmeasure.h"
#include "site/siterowsfile.h"
#include "store/rowsfile.h"
#include "store/workbookwriter.h"

namespace qm::history {

namespace {

using qm::store::RowSource;
using qm::store::RowVisitor;

// The column order must match pageCells, so a column added here needs its cell there in the same
// place.
QStringList pagesHeading()
{
    return {u"Address"_qs,
            u"Status"_qs,
            u"Indexability"_qs,
            u"Depth"_qs,
            u"Found on"_qs,
            u"Inlinks"_qs,
            u"Outlinks"_qs,
            u"Title"_qs,
            u"Title length"_qs,
            u"Description"_qs,
            u"Description length"_qs,
            u"H1"_qs,
            u"Words"_qs,
            u"Canonical"_qs,
            u"Bytes"_qs,
            u"Time (ms)"_qs};
}

// The length columns count code points through codePointLength rather than UTF-16 units, and
// several H1s share one cell, joined with " | ".
QStringList pageCells(const qm::audit::PageFacts &f)
{
    return {f.address,
            QString::number(f.status),
            qm::audit::indexabilityName(f.indexability),
            QString::number(f.depth),
            f.foundOn,
            QString::number(f.inlinks),
            QString::number(f.outlinks),
            f.page.title,
            QString::number(qm::audit::codePointLength(f.page.title)),
            f.page.description,
            QString::number(qm::audit::codePointLength(f.page.description)),
            f.page.h1.join(u" | "),
            QString::number(f.page.wordCount),
            f.canonical(),
            QString::number(f.bytes),
            QString::number(f.timeMs)};
}

// The returned source reads nothing until the writer calls it, and it reports false when
// forEachPage fails.
RowSource pageRows(CrawlStore &store, qint64 run)
{
    return [&store, run](const RowVisitor &visit) {
        AuditStore audit(store);
        return audit.forEachPage(run, [&](const qm::audit::PageFacts &f) { visit(pageCells(f)); })
            .ok();
    };
}

RowSource issueRows(CrawlStore &store, qint64 run)
{
    return [&store, run](const RowVisitor &visit) {
        AuditStore audit(store);
        // Issues arrive as one list rather than streamed. Below they are flattened into one row
        // per page of each issue, each row repeating the issue's severity and id.
        const StoreResult<QList<qm::audit::SiteIssue>> issues = audit.issues(run);
        if (!issues)
            return false;
        for (const qm::audit::SiteIssue &issue : issues.value()) {
            const QString severity = qm::audit::severityName(issue.severity);
            for (const qm::audit::IssuePage &page : issue.pages)
                visit({severity, issue.id, page.page, page.target, page.anchor});
        }
        return true;
    };
}

RowSource linkRows(CrawlStore &store, qint64 run)
{
    return [&store, run](const RowVisitor &visit) {
        AuditStore audit(store);
        return audit
            .forEachLink(run,
                         [&](const StoredLink &link) {
                             // A link the crawl never took has status -1, and it gets an empty
                             // Status cell rather than "-1".
                             visit({link.from, link.to, link.anchor, link.rel,
                                    link.status < 0 ? QString() : QString::number(link.status),
                                    link.finalAddress});
                         })
            .ok();
    };
}

// This sheet comes from the crawl store's site rows rather than the audit tables.
RowSource metaTagRows(CrawlStore &store, qint64 run)
{
    return [&store, run](const RowVisitor &visit) {
        return store
            .forEachRow(run,
                        [&](const qm::site::SiteRow &row) { visit(qm::site::siteRowCells(row)); })
            .ok();
    };
}

} // namespace

qm::store::SaveResult saveAuditWorkbook(const QString &path, CrawlStore &store, qint64 run)
{
    // A CSV holds a single table, so only the pages go there, with the heading and its column
    // count as the layout.
    if (qm::store::rowsFormatFor(path) == qm::store::RowsFormat::Csv) {
        const QStringList heading = pagesHeading();
        return qm::store::saveRowsFile(path, {heading, true, int(heading.size())},
                                       pageRows(store, run));
    }
    // Each sheet's rows are read from the store only when the writer reaches that sheet.
    return qm::store::saveSheetsAsWorkbook(
        path, {{u"Pages"_qs, pagesHeading(), pageRows(store, run)},
               {u"Issues"_qs,
                {u"Severity"_qs, u"Issue"_qs, u"Page"_qs, u"Target"_qs, u"Anchor"_qs},
                issueRows(store, run)},
               {u"Links"_qs,
                {u"From"_qs, u"To"_qs, u"Anchor"_qs, u"Rel"_qs, u"Status"_qs, u"Final address"_qs},
                linkRows(store, run)},
               {u"Meta tags"_qs, qm::site::siteRowsLayout().heading, metaTagRows(store, run)}});
}

} // namespace qm::history
