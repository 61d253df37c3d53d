/*
 * Builds the SQL that lists one audit issue's rows in a stored run, as (page, target, anchor)
 * columns. Small helpers build the common shapes: pages matching a condition, indexable pages
 * sharing a column value, links to targets that answered a given way, and pages naming a broken
 * checked address. issueQuery picks one of these by id and adds thresholds and the dialect's JSON
 * functions where the back ends differ. Every shape leaves %1 wherever the run number goes, and a
 * single arg(run) at the end fills them all.
 */
#include "issuequeries.h"

#include <QHash>

namespace qm::history {

namespace {

// Pages whose HTML was read.
const char *const kReadPages = "FROM pages WHERE run = %1 AND html = 1 AND status = 200";
// Like kReadPages, a FROM clause ending in a WHERE on the run, so callers append " AND ..."
// conditions.
const char *const kIndexable = "FROM pages WHERE run = %1 AND indexability = 'indexable'";

// The two empty columns give every page-only issue the same three-column shape as link issues. The
// condition is parenthesised so an OR inside it cannot escape the run filter.
QString pagesWhere(const char *from, const QString &condition)
{
    return QStringLiteral("SELECT address, '', '' ") + QLatin1String(from) +
           QStringLiteral(" AND (") + condition + QStringLiteral(") ORDER BY address");
}

// Indexable pages sharing a non-empty value of column with another indexable page.
QString sharedBy(const QString &column, const QString &extra = {})
{
    // kept serves both as the outer filter and inside the IN subquery, so a value counts as shared
    // only among indexable, non-empty rows of the same run. extra applies to both sides. For
    // example, titles "A", "A", "B" give the two "A" pages, sorted by title then address so the
    // pages sharing a value sit together.
    const QString kept = QLatin1String(kIndexable) + QStringLiteral(" AND ") + column +
                         QStringLiteral(" <> ''") + extra;
    return QStringLiteral("SELECT address, '', '' ") + kept + QStringLiteral(" AND ") + column +
           QStringLiteral(" IN (SELECT ") + column + u' ' + kept + QStringLiteral(" GROUP BY ") +
           column + QStringLiteral(" HAVING COUNT(*) > 1) ORDER BY ") + column +
           QStringLiteral(", address");
}

// Links whose target answered as the condition on t (targets) says.
QString linksTo(const QString &condition)
{
    // Joins each link to its target's answer in the same run. Rows are ordered by source page,
    // then by the link's position on it.
    return QStringLiteral("SELECT l.from_page, l.to_page, l.anchor FROM links l JOIN targets t"
                          " ON t.run = l.run AND t.address = l.to_page WHERE l.run = %1 AND (") +
           condition + QStringLiteral(") ORDER BY l.from_page, l.position");
}

// Pages naming a checked address that is broken, as a link or as something they load.
QString brokenChecks(const char *usedAs)
{
    // usedAs is written into the SQL text; the callers pass only "link" or "resource".
    return QStringLiteral("SELECT s.page, s.address, '' FROM checked_sources s JOIN checked_links"
                          " c ON c.run = s.run AND c.address = s.address WHERE s.run = %1 AND"
                          " s.used_as = '") +
           QLatin1String(usedAs) +
           QStringLiteral("' AND c.outcome = 'broken' ORDER BY s.page, s.position");
}

} // namespace

// Any id without a branch leaves sql empty, and that empty string is returned without calling arg.
QString issueQuery(const QString &id, qint64 run, const qm::audit::AuditThresholds &t,
                   const StoreDialect &dialect)
{
    QString sql;
    if (id == u"broken-link") {
        // Links whose target could not be fetched at all.
        sql = linksTo(QStringLiteral("t.failed = 1"));
    } else if (id == u"internal-redirect") {
        // The target answered but ended at another address, so the link goes through a redirect.
        sql = linksTo(QStringLiteral("t.failed = 0 AND t.final_address <> t.address"));
    } else if (id == u"redirect-chain") {
        // A loop is an issue of its own, not a chain as well.
        sql = QStringLiteral("SELECT address, '', '' FROM pages WHERE run = %1 AND ") +
              dialect.jsonArrayLength(QStringLiteral("redirects")) +
              QStringLiteral(" > 1 AND redirect_loop = 0 ORDER BY address");
    } else if (id == u"redirect-loop") {
        // A loop is reported here even when its redirect list is longer than one, because the
        // chain branch excludes loops.
        sql = QStringLiteral("SELECT address, '', '' FROM pages WHERE run = %1 AND "
                             "redirect_loop = 1 ORDER BY address");
    } else if (id == u"missing-title") {
        // Limited to read pages, so a non-HTML or non-200 answer with no title is not counted as
        // missing one.
        sql = pagesWhere(kReadPages, QStringLiteral("title = ''"));
    } else if (id == u"duplicate-title") {
        sql = sharedBy(QStringLiteral("title"));
    } else if (id == u"title-too-long") {
        // The threshold is filled into the condition by its own arg before joining. The whole
        // query's run placeholder is also %1, and the final arg(run) must find only run
        // placeholders left. With a maximum of 60 the condition becomes "title_length > 60".
        sql = pagesWhere(kReadPages, QStringLiteral("title_length > %1").arg(t.titleMaxLength));
    } else if (id == u"title-too-short") {
        // Empty titles are left out, since they already count as missing-title. A title of length
        // 0 is never also reported as too short.
        sql = pagesWhere(kReadPages,
                         QStringLiteral("title <> '' AND title_length < %1").arg(t.titleMinLength));
    } else if (id == u"missing-description") {
        sql = pagesWhere(kReadPages, QStringLiteral("description = ''"));
    } else if (id == u"duplicate-description") {
        sql = sharedBy(QStringLiteral("description"));
    } else if (id == u"description-too-long") {
        sql = pagesWhere(kReadPages,
                         QStringLiteral("description_length > %1").arg(t.descriptionMaxLength));
    } else if (id == u"description-too-short") {
        // Same split as for titles: an empty description is missing, not too short.
        sql = pagesWhere(kReadPages, QStringLiteral("description <> '' AND description_length < %1")
                                         .arg(t.descriptionMinLength));
    } else if (id == u"missing-h1") {
        // h1_count 0 and h1_count > 1 split read pages into missing and multiple; exactly one
        // heading is neither.
        sql = pagesWhere(kReadPages, QStringLiteral("h1_count = 0"));
    } else if (id == u"multiple-h1") {
        sql = pagesWhere(kReadPages, QStringLiteral("h1_count > 1"));
    } else if (id == u"noindex") {
        sql = pagesWhere(kReadPages, QStringLiteral("indexability = 'noindex'"));
    } else if (id == u"canonicalised") {
        sql = pagesWhere(kReadPages, QStringLiteral("indexability = 'canonicalised'"));
    } else if (id == u"canonical-not-ok") {
        // Known only for a canonical the crawl took or read.
        sql = QStringLiteral(
            "SELECT p.address, p.canonical, '' FROM pages p WHERE p.run = %1 AND "
            "p.canonical <> '' AND p.canonical <> p.address AND ("
            " EXISTS (SELECT 1 FROM targets t WHERE t.run = %1 AND t.address = p.canonical"
            "  AND (t.failed = 1 OR t.status <> 200 OR t.final_address <> t.address)) OR"
            " EXISTS (SELECT 1 FROM pages q WHERE q.run = %1 AND q.address = p.canonical"
            "  AND q.indexability <> 'indexable')) ORDER BY p.address");
    } else if (id == u"hreflang-no-return") {
        // Each page's alternates as (address, alternate) pairs first, so both back ends can
        // name the alternate in the conditions.
        const QString alternates =
            QStringLiteral("SELECT p.address AS a, ") +
            dialect.jsonMember(QStringLiteral("h.value"), QStringLiteral("address")) +
            QStringLiteral(" AS b FROM pages p, ") +
            dialect.jsonElements(QStringLiteral("p.hreflang"), QStringLiteral("h"), false) +
            QStringLiteral(" WHERE p.run = %1");
        // Correlated with the outer alias x: finds an hreflang entry on the alternate page x.b
        // that points back to x.a.
        const QString returning =
            QStringLiteral("SELECT 1 FROM pages q, ") +
            dialect.jsonElements(QStringLiteral("q.hreflang"), QStringLiteral("g"), false) +
            QStringLiteral(" WHERE q.run = %1 AND q.address = x.b AND ") +
            dialect.jsonMember(QStringLiteral("g.value"), QStringLiteral("address")) +
            QStringLiteral(" = x.a");
        // Self-references are skipped, and the alternate must itself be a read page, so alternates
        // that were never read are not reported for lacking a return link. If A lists B and B
        // lists only C, the pair (A, B) is reported.
        sql = QStringLiteral("SELECT x.a, x.b, '' FROM (") + alternates +
              QStringLiteral(") x WHERE x.b <> x.a AND EXISTS (SELECT 1 FROM pages q WHERE "
                             "q.run = %1 AND q.address = x.b AND q.html = 1 AND q.status = 200) "
                             "AND NOT EXISTS (") +
              returning + QStringLiteral(") ORDER BY x.a, x.b");
    } else if (id == u"exact-duplicate") {
        // Pages with no words are excluded on both sides of the match, so they never pair with
        // each other as exact duplicates.
        sql = sharedBy(QStringLiteral("content_hash"), QStringLiteral(" AND word_count > 0"));
    } else if (id == u"thin-content") {
        // Uses the indexable pages, not the read pages, unlike the title and description checks.
        sql = pagesWhere(kIndexable, QStringLiteral("word_count < %1").arg(t.thinContentWords));
    } else if (id == u"slow-page") {
        // The time to the first byte where it is known, else the whole answer's.
        sql =
            pagesWhere(kReadPages,
                       QStringLiteral("(CASE WHEN ttfb_ms >= 0 THEN ttfb_ms ELSE time_ms END) > %1")
                           .arg(t.slowPageMs));
    } else if (id == u"large-page") {
        // Applies to every page of the run, not only read ones. The threshold is appended with
        // QString::number rather than arg.
        sql = QStringLiteral("SELECT address, '', '' FROM pages WHERE run = %1 AND bytes > ") +
              QString::number(t.largePageBytes) + QStringLiteral(" ORDER BY address");
    } else if (id == u"image-without-alt") {
        sql = pagesWhere(kReadPages, QStringLiteral("images_without_alt > 0"));
    } else if (id == u"mixed-content") {
        // One row per element of the page's mixed_content JSON array, with the element's value as
        // the target column.
        sql = QStringLiteral("SELECT p.address, m.value, '' FROM pages p, ") +
              dialect.jsonElements(QStringLiteral("p.mixed_content"), QStringLiteral("m"), true) +
              QStringLiteral(" WHERE p.run = %1 ORDER BY p.address, m.id");
    } else if (id == u"broken-external-link") {
        // The checked address fills the target column and the anchor stays empty.
        sql = brokenChecks("link");
    } else if (id == u"broken-resource") {
        sql = brokenChecks("resource");
    } else if (id == u"sitemap-orphan") {
        // Sitemap pages no link reached; the target column carries the sitemap that listed the
        // page.
        sql = QStringLiteral("SELECT address, sitemap, '' FROM sitemap_pages WHERE run = %1 AND "
                             "reached = 0 ORDER BY address");
    } else if (id == u"sitemap-not-ok") {
        // Known for every page a sitemap lists: those no link reached are fetched too.
        sql = QStringLiteral(
            "SELECT s.address, s.sitemap, '' FROM sitemap_pages s WHERE s.run = %1 AND ("
            " EXISTS (SELECT 1 FROM targets t WHERE t.run = %1 AND t.address = s.address"
            "  AND (t.failed = 1 OR t.status <> 200 OR t.final_address <> t.address)) OR"
            " EXISTS (SELECT 1 FROM pages q WHERE q.run = %1 AND q.address = s.address"
            "  AND q.indexability <> 'indexable')) ORDER BY s.address");
    } else if (id == u"not-in-sitemap") {
        // Only a run that read a sitemap can say a page is missing from one.
        sql = pagesWhere(kIndexable,
                         QStringLiteral("depth >= 0 AND EXISTS (SELECT 1 FROM sitemap_files f "
                                        "WHERE f.run = %1) AND address NOT IN (SELECT address "
                                        "FROM sitemap_pages WHERE run = %1)"));
    } else if (id == u"rendered-only-links") {
        // Known only for runs that read pages as the browser engine showed them.
        sql = QStringLiteral("SELECT s.address, l.value, '' FROM script_changes s, ") +
              dialect.jsonElements(QStringLiteral("s.rendered_only"), QStringLiteral("l"), true) +
              QStringLiteral(" WHERE s.run = %1 ORDER BY s.address, l.id");
    } else if (id == u"script-changed-facts") {
        // Same shape as rendered-only-links, over the changed_facts array instead.
        sql = QStringLiteral("SELECT s.address, f.value, '' FROM script_changes s, ") +
              dialect.jsonElements(QStringLiteral("s.changed_facts"), QStringLiteral("f"), true) +
              QStringLiteral(" WHERE s.run = %1 ORDER BY s.address, f.id");
    } else if (id == u"sitemap-error") {
        // Problems keep the order they were recorded in (position), not address order.
        sql = QStringLiteral("SELECT sitemap, reason, '' FROM sitemap_problems WHERE run = %1 "
                             "ORDER BY position");
    }
    // arg replaces every %1 at once, so queries that name the run in several subqueries all get
    // the same number.
    return sql.isEmpty() ? sql : sql.arg(run);
}

} // namespace qm::history
