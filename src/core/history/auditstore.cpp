/*
 * Writes an audit's page facts, links, link targets and sitemap findings into the SQL store batch
 * by batch, works out inlinks and issues once the pages are in, and reads all of it back.
 * appendBatch may run many times for one run; each call is one transaction that continues the
 * run's position numbering, so stored order is arrival order. finishAudit comes after the batches:
 * in one transaction it recounts inlinks, rewrites the run's issues and marks the run audited.
 * kPageColumns, pageValues and pageFrom must keep one column order.
 */
#include "auditstore.h"

#include "issuequeries.h"
#include "nearduplicates.h"
#include "storedialect.h"

#include "audit/textmeasure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qm::history {

using qm::audit::PageFacts;

namespace {

// Turns a null QString into an empty one, so a missing text is stored as empty text.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Lists and objects are stored as compact JSON text; jsonArray reads them back, giving an empty
// array for text that is not a JSON array.
QString jsonText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QJsonArray jsonArray(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

QJsonArray listJson(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// Items that are not strings read back as empty strings.
QStringList listFrom(const QString &text)
{
    QStringList list;
    for (const QJsonValue &value : jsonArray(text))
        list.append(value.toString());
    return list;
}

// The 35 stored page columns in the order pageValues writes them and pageFrom reads them; the
// insert in appendBatch needs one placeholder per entry.
const QString kPageColumns = QStringLiteral(
    "address, status, failure, redirects, redirect_loop, content_type, bytes, ttfb_ms, "
    "time_ms, depth, found_on, inlinks, outlinks, external_outlinks, html, title, title_length, "
    "description, description_length, meta_robots, x_robots_tag, canonical, h1, h1_count, "
    "h2_count, word_count, lang, hreflang, meta_refresh, images_without_alt, structured_data, "
    "mixed_content, content_hash, simhash, indexability");

// One value per kPageColumns entry, in the same order. Redirect steps and hreflang alternates
// become JSON arrays of objects, and the text lengths and h1 count are derived here.
QVariantList pageValues(const PageFacts &f)
{
    QJsonArray redirects;
    for (const qm::audit::RedirectStep &step : f.redirects)
        redirects.append(QJsonObject{{u"address"_qs, step.address}, {u"status"_qs, step.status}});
    QJsonArray hreflang;
    for (const qm::audit::Hreflang &alternate : f.page.hreflang)
        hreflang.append(
            QJsonObject{{u"lang"_qs, alternate.lang}, {u"address"_qs, alternate.address}});
    // canonical is stored as the result of f.canonical() and read back into page.canonical. The
    // 64-bit simhash is stored as its signed bit pattern and pageFrom casts it back, so the round
    // trip keeps every bit.
    return {notNull(f.address),
            f.status,
            notNull(f.failure),
            jsonText(redirects),
            int(f.redirectLoop), // flags are stored as 0 or 1 on either back end
            notNull(f.contentType),
            f.bytes,
            f.ttfbMs,
            f.timeMs,
            f.depth,
            notNull(f.foundOn),
            f.inlinks,
            f.outlinks,
            f.externalOutlinks,
            int(f.html),
            notNull(f.page.title),
            qm::audit::codePointLength(f.page.title),
            notNull(f.page.description),
            qm::audit::codePointLength(f.page.description),
            notNull(f.page.metaRobots),
            notNull(f.xRobotsTag),
            notNull(f.canonical()),
            jsonText(listJson(f.page.h1)),
            int(f.page.h1.size()),
            f.page.h2Count,
            f.page.wordCount,
            notNull(f.page.lang),
            jsonText(hreflang),
            notNull(f.page.metaRefresh),
            f.page.imagesWithoutAlt,
            jsonText(listJson(f.page.structuredData)),
            jsonText(listJson(f.page.mixedContent)),
            notNull(f.page.contentHash),
            qint64(f.page.simhash),
            qm::audit::indexabilityName(f.indexability)};
}

// Reads a row selected by kPageColumns by running index; the three bare ++i steps skip
// title_length, description_length and h1_count, which are derived from other columns. A column
// added to kPageColumns needs a read here at the same place.
PageFacts pageFrom(const QSqlQuery &q)
{
    PageFacts f;
    int i = 0;
    f.address = q.value(i++).toString();
    f.status = q.value(i++).toInt();
    f.failure = q.value(i++).toString();
    for (const QJsonValue &step : jsonArray(q.value(i++).toString()))
        f.redirects.append({step[u"address"].toString(), step[u"status"].toInt()});
    f.redirectLoop = q.value(i++).toBool();
    f.contentType = q.value(i++).toString();
    f.bytes = q.value(i++).toLongLong();
    f.ttfbMs = q.value(i++).toInt();
    f.timeMs = q.value(i++).toInt();
    f.depth = q.value(i++).toInt();
    f.foundOn = q.value(i++).toString();
    f.inlinks = q.value(i++).toInt();
    f.outlinks = q.value(i++).toInt();
    f.externalOutlinks = q.value(i++).toInt();
    f.html = q.value(i++).toBool();
    f.page.title = q.value(i++).toString();
    ++i;
    f.page.description = q.value(i++).toString();
    ++i;
    f.page.metaRobots = q.value(i++).toString();
    f.xRobotsTag = q.value(i++).toString();
    f.page.canonical = q.value(i++).toString();
    f.page.h1 = listFrom(q.value(i++).toString());
    ++i;
    f.page.h2Count = q.value(i++).toInt();
    f.page.wordCount = q.value(i++).toInt();
    f.page.lang = q.value(i++).toString();
    for (const QJsonValue &alternate : jsonArray(q.value(i++).toString()))
        f.page.hreflang.append({alternate[u"lang"].toString(), alternate[u"address"].toString()});
    f.page.metaRefresh = q.value(i++).toString();
    f.page.imagesWithoutAlt = q.value(i++).toInt();
    f.page.structuredData = listFrom(q.value(i++).toString());
    f.page.mixedContent = listFrom(q.value(i++).toString());
    f.page.contentHash = q.value(i++).toString();
    f.page.simhash = quint64(q.value(i++).toLongLong());
    f.indexability = qm::audit::indexabilityFromName(q.value(i++).toString());
    return f;
}

qm::text::Failure<StoreError> notOpen()
{
    return qm::text::fail(StoreError::NotOpen, QStringLiteral("no crawl store: it is not open"));
}

qm::text::Failure<StoreError> writeFailure(const QString &what, const QString &why)
{
    return qm::text::fail(StoreError::WriteFailed, what + QStringLiteral(": ") + why);
}

qm::text::Failure<StoreError> readFailure(const QString &what, const QString &why)
{
    return qm::text::fail(StoreError::Unreadable, what + QStringLiteral(": ") + why);
}

// Within the caller's transaction.
StoreStatus appendSitemaps(QSqlDatabase &db, qint64 run, const qm::site::SitemapFindings &found)
{
    // Returns at the first failed insert without rolling back; the caller owns the transaction.
    // Each list's index becomes its position.
    const auto failed = [](const QSqlQuery &query) {
        return qm::text::fail(StoreError::WriteFailed, query.lastError().text());
    };
    QSqlQuery files(db);
    files.prepare(
        QStringLiteral("INSERT INTO sitemap_files (run, position, address) VALUES (?, ?, ?)"));
    for (qsizetype i = 0; i < found.filesRead.size(); ++i) {
        files.addBindValue(run);
        files.addBindValue(qint64(i));
        files.addBindValue(notNull(found.filesRead.at(i)));
        if (!files.exec())
            return failed(files);
    }
    QSqlQuery pages(db);
    // Sitemap pages go through the dialect's ignoring insert; i advances for every entry, so
    // positions follow the entries list.
    pages.prepare(StoreDialect::of(db).insertIgnoring(
        QStringLiteral("sitemap_pages (run, address, position, sitemap, reached) "
                       "VALUES (?, ?, ?, ?, ?)")));
    for (qsizetype i = 0; i < found.entries.size(); ++i) {
        const qm::site::SitemapFindings::Entry &entry = found.entries.at(i);
        pages.addBindValue(run);
        pages.addBindValue(notNull(entry.address));
        pages.addBindValue(qint64(i));
        pages.addBindValue(notNull(entry.sitemap));
        pages.addBindValue(int(entry.reached));
        if (!pages.exec())
            return failed(pages);
    }
    QSqlQuery problems(db);
    problems.prepare(QStringLiteral(
        "INSERT INTO sitemap_problems (run, position, sitemap, reason) VALUES (?, ?, ?, ?)"));
    for (qsizetype i = 0; i < found.problems.size(); ++i) {
        problems.addBindValue(run);
        problems.addBindValue(qint64(i));
        problems.addBindValue(notNull(found.problems.at(i).sitemap));
        problems.addBindValue(notNull(found.problems.at(i).reason));
        if (!problems.exec())
            return failed(problems);
    }
    return {};
}

} // namespace

QSqlDatabase AuditStore::database() const
{
    return m_store.database();
}

StoreStatus AuditStore::appendBatch(qint64 run, const qm::site::AuditBatch &batch)
{
    if (!m_store.isOpen())
        return notOpen();
    QSqlDatabase db = m_store.database();
    if (!db.transaction())
        return writeFailure(QStringLiteral("cannot store the page facts"), db.lastError().text());
    // Every failure after the transaction opens rolls it back, so a batch is stored whole or not
    // at all.
    const auto abandon = [&](const QSqlQuery &query) -> StoreStatus {
        const QString why = query.lastError().text();
        db.rollback();
        return writeFailure(QStringLiteral("cannot store the page facts"), why);
    };
    // The next free position for this run: 0 when the run has no rows, else one past the largest,
    // so 42 after rows 0 to 41. Later batches thus continue the numbering.
    const auto nextPosition = [&](const QString &table, qint64 &position) -> StoreStatus {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT COALESCE(MAX(position) + 1, 0) FROM ") + table +
                      QStringLiteral(" WHERE run = ?"));
        query.addBindValue(run);
        if (!query.exec() || !query.next())
            return abandon(query);
        position = query.value(0).toLongLong();
        return StoreStatus();
    };
    qint64 pageAt = 0;
    qint64 linkAt = 0;
    if (StoreStatus found = nextPosition(QStringLiteral("pages"), pageAt); !found)
        return found;
    if (StoreStatus found = nextPosition(QStringLiteral("links"), linkAt); !found)
        return found;

    QSqlQuery pages(db);
    const StoreDialect dialect = StoreDialect::of(db);
    // Two placeholders for run and position plus 35 repeated ones, one per kPageColumns entry: 37
    // in all.
    pages.prepare(dialect.insertIgnoring(QStringLiteral("pages (run, position, ") + kPageColumns +
                                         QStringLiteral(") VALUES (?, ?") +
                                         QStringLiteral(", ?").repeated(35) + QStringLiteral(")")));
    QSqlQuery links(db);
    links.prepare(QStringLiteral("INSERT INTO links (run, position, from_page, to_page, anchor, "
                                 "rel) VALUES (?, ?, ?, ?, ?, ?)"));
    // pageAt and linkAt advance for each row whatever the ignoring insert does with it. Each
    // page's links are written right after the page, with its address as from_page.
    for (const PageFacts &facts : batch.pages) {
        const QVariantList values = pageValues(facts);
        pages.bindValue(0, run);
        pages.bindValue(1, pageAt++);
        for (int i = 0; i < values.size(); ++i)
            pages.bindValue(i + 2, values.at(i));
        if (!pages.exec())
            return abandon(pages);
        for (const qm::audit::PageLink &link : facts.page.links) {
            links.bindValue(0, run);
            links.bindValue(1, linkAt++);
            links.bindValue(2, notNull(facts.address));
            links.bindValue(3, notNull(link.to));
            links.bindValue(4, notNull(link.anchor));
            links.bindValue(5, notNull(link.rel));
            if (!links.exec())
                return abandon(links);
        }
    }
    // Each link target's status and final address, which forEachLink and the inlink count in
    // finishAudit join on run and address.
    QSqlQuery targets(db);
    targets.prepare(dialect.insertIgnoring(QStringLiteral(
        "targets (run, address, status, final_address, failed) VALUES (?, ?, ?, ?, ?)")));
    for (const qm::site::LinkTarget &target : batch.targets) {
        targets.bindValue(0, run);
        targets.bindValue(1, notNull(target.address));
        targets.bindValue(2, target.status);
        targets.bindValue(3, notNull(target.finalAddress));
        targets.bindValue(4, int(target.failed));
        if (!targets.exec())
            return abandon(targets);
    }
    // Sitemap findings are optional; a failure there also rolls back the pages and links written
    // above.
    if (batch.sitemaps) {
        if (StoreStatus written = appendSitemaps(db, run, *batch.sitemaps); !written) {
            db.rollback();
            return writeFailure(QStringLiteral("cannot store the sitemaps"), written.errorText());
        }
    }
    if (!db.commit())
        return writeFailure(QStringLiteral("cannot store the page facts"), db.lastError().text());
    return {};
}

StoreStatus AuditStore::finishAudit(qint64 run, const qm::audit::AuditThresholds &thresholds)
{
    if (!m_store.isOpen())
        return notOpen();
    QSqlDatabase db = m_store.database();
    if (!db.transaction())
        return writeFailure(QStringLiteral("cannot work out the issues"), db.lastError().text());
    QSqlQuery query(db);
    // Distinct other pages linking each page, a link to an address that redirects counting
    // for the page it leads to.
    const QString inlinks = QStringLiteral(
        "UPDATE pages SET inlinks = c.n FROM (SELECT COALESCE(t.final_address, l.to_page) AS a,"
        " COUNT(DISTINCT l.from_page) AS n FROM links l LEFT JOIN targets t ON t.run = l.run AND"
        " t.address = l.to_page WHERE l.run = %1 AND l.from_page <> COALESCE(t.final_address,"
        " l.to_page) GROUP BY a) AS c WHERE pages.run = %1 AND pages.address = c.a");
    // writeIssues runs only after the inlink update succeeds, and the run is marked audited only
    // after both; a failure at any step rolls back all three.
    StoreStatus written;
    // Example: A and B both link /old, which redirects to /new, and A also links /new: /new gets
    // 2, since A counts once. A link from a page to itself is not counted. Pages that no counted
    // link reaches keep the inlinks stored with their batch.
    if (query.exec(inlinks.arg(run)))
        written = writeIssues(run, thresholds);
    else
        written = qm::text::fail(StoreError::WriteFailed, query.lastError().text());
    if (written &&
        !query.exec(QStringLiteral("UPDATE crawl_runs SET audited = 1 WHERE id = %1").arg(run)))
        written = qm::text::fail(StoreError::WriteFailed, query.lastError().text());
    if (!written) {
        db.rollback();
        return writeFailure(QStringLiteral("cannot work out the issues"), written.errorText());
    }
    if (!db.commit())
        return writeFailure(QStringLiteral("cannot work out the issues"), db.lastError().text());
    return {};
}

// Works inside finishAudit's transaction and opens none of its own. Deleting the run's old issues
// first makes a repeat replace them. position runs on across all kinds in issueKinds() order, so
// each kind's rows form one stretch, which issues() and issueCounts depend on.
StoreStatus AuditStore::writeIssues(qint64 run, const qm::audit::AuditThresholds &thresholds)
{
    QSqlDatabase db = m_store.database();
    QSqlQuery clear(db);
    if (!clear.exec(QStringLiteral("DELETE FROM issues WHERE run = %1").arg(run)))
        return qm::text::fail(StoreError::WriteFailed, clear.lastError().text());
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO issues (run, position, issue, severity, page, "
                                  "target, anchor) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    qint64 position = 0;
    for (const qm::audit::IssueKind &kind : qm::audit::issueKinds()) {
        QList<qm::audit::IssuePage> pages;
        // Near duplicates come from findNearDuplicates with the similarity threshold; every other
        // kind comes from its own SQL, whose first three columns are read as page, target and
        // anchor.
        if (kind.id == u"near-duplicate") {
            auto near = findNearDuplicates(db, run, thresholds.nearDuplicateSimilarity);
            if (!near)
                return near.failure();
            pages = std::move(near.value());
        } else {
            QSqlQuery select(db);
            select.setForwardOnly(true);
            if (!select.exec(issueQuery(kind.id, run, thresholds, StoreDialect::of(db))))
                return qm::text::fail(StoreError::Unreadable,
                                      kind.id + QStringLiteral(": ") + select.lastError().text());
            while (select.next())
                pages.append({select.value(0).toString(), select.value(1).toString(),
                              select.value(2).toString()});
        }
        for (const qm::audit::IssuePage &page : std::as_const(pages)) {
            insert.bindValue(0, run);
            insert.bindValue(1, position++);
            insert.bindValue(2, kind.id);
            insert.bindValue(3, qm::audit::severityName(kind.severity));
            insert.bindValue(4, notNull(page.page));
            insert.bindValue(5, notNull(page.target));
            insert.bindValue(6, notNull(page.anchor));
            if (!insert.exec())
                return qm::text::fail(StoreError::WriteFailed, insert.lastError().text());
        }
    }
    return {};
}

// False when the query fails, the run is unknown or finishAudit has not marked it.
bool AuditStore::isAudited(qint64 run)
{
    QSqlQuery query(m_store.database());
    query.prepare(QStringLiteral("SELECT audited FROM crawl_runs WHERE id = ?"));
    query.addBindValue(run);
    return query.exec() && query.next() && query.value(0).toBool();
}

// Calls visit once per page in stored order; a failed query calls it for none.
StoreStatus AuditStore::forEachPage(qint64 run, const std::function<void(const PageFacts &)> &visit)
{
    QSqlQuery query(m_store.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT ") + kPageColumns +
                  QStringLiteral(" FROM pages WHERE run = ? ORDER BY position"));
    query.addBindValue(run);
    if (!query.exec())
        return readFailure(QStringLiteral("cannot read the page facts"), query.lastError().text());
    while (query.next())
        visit(pageFrom(query));
    return {};
}

// A link with no targets row gets status -1 and an empty final address.
StoreStatus AuditStore::forEachLink(qint64 run,
                                    const std::function<void(const StoredLink &)> &visit)
{
    QSqlQuery query(m_store.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT l.from_page, l.to_page, l.anchor, l.rel, COALESCE(t.status, -1), "
        "COALESCE(t.final_address, '') FROM links l "
        "LEFT JOIN targets t ON t.run = l.run AND t.address = l.to_page WHERE l.run = ? "
        "ORDER BY l.position"));
    query.addBindValue(run);
    if (!query.exec())
        return readFailure(QStringLiteral("cannot read the links"), query.lastError().text());
    while (query.next())
        visit({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
               query.value(3).toString(), query.value(4).toInt(), query.value(5).toString()});
    return {};
}

// Rows in position order are grouped by stretches of the same id, which writeIssues keeps
// together; an id that issueKind() does not know gets Notice severity.
StoreResult<QList<qm::audit::SiteIssue>> AuditStore::issues(qint64 run)
{
    QList<qm::audit::SiteIssue> found;
    QSqlQuery query(m_store.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT issue, page, target, anchor FROM issues WHERE run = ? ORDER BY position"));
    query.addBindValue(run);
    if (!query.exec())
        return readFailure(QStringLiteral("cannot read the issues"), query.lastError().text());
    while (query.next()) {
        const QString id = query.value(0).toString();
        if (found.isEmpty() || found.last().id != id) {
            const qm::audit::IssueKind *kind = qm::audit::issueKind(id);
            found.append({id, kind ? kind->severity : qm::audit::Severity::Notice, {}});
        }
        found.last().pages.append(
            {query.value(1).toString(), query.value(2).toString(), query.value(3).toString()});
    }
    return found;
}

// Only pages answered with 200 and stored as 'indexable', in stored order.
StoreResult<QStringList> AuditStore::indexablePages(qint64 run)
{
    QStringList found;
    QSqlQuery query(m_store.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT address FROM pages WHERE run = ? AND status = 200 AND "
                                 "indexability = 'indexable' ORDER BY position"));
    query.addBindValue(run);
    if (!query.exec())
        return readFailure(QStringLiteral("cannot read the pages"), query.lastError().text());
    while (query.next())
        found.append(query.value(0).toString());
    return found;
}

} // namespace qm::history
