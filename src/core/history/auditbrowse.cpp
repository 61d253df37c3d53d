/*
 * Reads audited runs back out of the SQL store for browsing: a page table read in sorted, filtered
 * slices, issue kinds with their counts and rows, a page's links in either direction, and three
 * count groupings for an overview. AuditPageQuery builds one WHERE clause from its run and filter,
 * and count() and rows() both use it, so the total and the slices agree. Every reader turns a
 * failed query into an Unreadable failure carrying the query's error text.
 */
#include "auditbrowse.h"

#include "storedialect.h"

#include <QSqlError>
#include <QSqlQuery>

#include <array>

namespace qm::history {

namespace {

// A column's heading and the SQL column name it reads.
struct ColumnSpec
{
    const char *title;
    const char *sql;
};

// Indexed by the PageColumn value, so the entries must follow the enum's order and number
// kPageColumnCount; rows() selects them in this order, which fixes where each value sits in a row.
constexpr std::array<ColumnSpec, kPageColumnCount> kColumns{{
    {"Address", "address"},
    {"Status", "status"},
    {"Indexability", "indexability"},
    {"Title", "title"},
    {"Description", "description"},
    {"H1", "h1"},
    {"Words", "word_count"},
    {"Depth", "depth"},
    {"Inlinks", "inlinks"},
    {"Outlinks", "outlinks"},
    {"TTFB (ms)", "ttfb_ms"},
    {"Size (bytes)", "bytes"},
}};

qm::text::Failure<StoreError> readFailure(const QString &what, const QSqlQuery &query)
{
    return {StoreError::Unreadable,
            QStringLiteral("cannot read %1: %2").arg(what, query.lastError().text())};
}

// LIKE with the filter text taken as it is: its own % and _ match themselves.
QString likePattern(const QString &text)
{
    // The backslash is doubled first so that the escapes added for % and _ are not escaped a
    // second time; the SQL names backslash as its ESCAPE character. Example: "50%_off" becomes
    // "%50\%\_off%", which matches that literal text anywhere in a value.
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

} // namespace

QString pageColumnTitle(PageColumn column)
{
    return QString::fromLatin1(kColumns.at(std::size_t(column)).title);
}

void AuditPageQuery::setSort(PageColumn column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_order = order;
}

// One bound parameter serves all three columns; the dialect supplies the matching operator word.
QString AuditPageQuery::whereClause() const
{
    QString where = QStringLiteral(" WHERE run = :run");
    // An empty filter adds no condition and leaves :filter out of the text, so callers bind it
    // only under the same test.
    if (!m_filter.isEmpty())
        where += QStringLiteral(" AND (address %1 :filter ESCAPE '\\' OR title %1 :filter "
                                "ESCAPE '\\' OR h1 %1 :filter ESCAPE '\\')")
                     .arg(StoreDialect::of(m_database).like());
    return where;
}

StoreResult<qint64> AuditPageQuery::count() const
{
    QSqlQuery query(m_database);
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM pages") + whereClause());
    query.bindValue(QStringLiteral(":run"), m_run);
    if (!m_filter.isEmpty())
        query.bindValue(QStringLiteral(":filter"), likePattern(m_filter));
    if (!query.exec() || !query.next())
        return readFailure(QStringLiteral("the pages"), query);
    return query.value(0).toLongLong();
}

StoreResult<QList<QVariantList>> AuditPageQuery::rows(qint64 offset, int limit) const
{
    QStringList names;
    // Every column is selected whatever the sort, in kColumns order, so value c of a row is
    // PageColumn c.
    for (const ColumnSpec &column : kColumns)
        names.append(QString::fromLatin1(column.sql));
    // The sort column's name comes from kColumns, not from caller text; position takes the same
    // direction as the sort.
    const QString direction =
        m_order == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    // position breaks ties, so a slice boundary never moves a row.
    query.prepare(QStringLiteral("SELECT ") + names.join(u',') + QStringLiteral(" FROM pages") +
                  whereClause() + QStringLiteral(" ORDER BY ") +
                  QString::fromLatin1(kColumns.at(std::size_t(m_sortColumn)).sql) + direction +
                  QStringLiteral(", position") + direction +
                  QStringLiteral(" LIMIT :limit OFFSET :offset"));
    query.bindValue(QStringLiteral(":run"), m_run);
    if (!m_filter.isEmpty())
        query.bindValue(QStringLiteral(":filter"), likePattern(m_filter));
    // OFFSET counts rows of the filtered, sorted result: offset 200 with limit 100 gives rows 201
    // to 300.
    query.bindValue(QStringLiteral(":limit"), limit);
    query.bindValue(QStringLiteral(":offset"), offset);
    if (!query.exec())
        return readFailure(QStringLiteral("the pages"), query);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(kPageColumnCount);
        for (int c = 0; c < kPageColumnCount; ++c)
            row.append(query.value(c));
        rows.append(std::move(row));
    }
    return rows;
}

// Each group is ordered by its lowest position, so kinds come in the order their rows were stored;
// a run with no issues gives an empty list.
StoreResult<QList<IssueCount>> issueCounts(QSqlDatabase database, qint64 run)
{
    QSqlQuery query(database);
    query.prepare(QStringLiteral("SELECT issue, severity, COUNT(*) FROM issues WHERE run = ? "
                                 "GROUP BY issue, severity ORDER BY MIN(position)"));
    query.addBindValue(run);
    if (!query.exec())
        return readFailure(QStringLiteral("the issues"), query);
    QList<IssueCount> counts;
    while (query.next())
        counts.append(
            {query.value(0).toString(), query.value(1).toString(), query.value(2).toLongLong()});
    return counts;
}

StoreResult<QList<IssueRow>> issueRows(QSqlDatabase database, qint64 run, const QString &issue,
                                       int limit)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT page, target, anchor FROM issues WHERE run = ? AND "
                                 "issue = ? ORDER BY position LIMIT ?"));
    query.addBindValue(run);
    query.addBindValue(issue);
    query.addBindValue(limit);
    if (!query.exec())
        return readFailure(QStringLiteral("the issue's pages"), query);
    QList<IssueRow> rows;
    while (query.next())
        rows.append(
            {query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return rows;
}

// With inlinks the rows whose to_page is the page are read and their from_page reported, otherwise
// the reverse; either way the first column is the far end.
StoreResult<QList<PageLinkRow>> pageLinks(QSqlDatabase database, qint64 run, const QString &page,
                                          bool inlinks, int limit)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    query.prepare(inlinks ? QStringLiteral("SELECT from_page, anchor, rel FROM links WHERE run = ? "
                                           "AND to_page = ? ORDER BY position LIMIT ?")
                          : QStringLiteral("SELECT to_page, anchor, rel FROM links WHERE run = ? "
                                           "AND from_page = ? ORDER BY position LIMIT ?"));
    query.addBindValue(run);
    query.addBindValue(page);
    query.addBindValue(limit);
    if (!query.exec())
        return readFailure(QStringLiteral("the page's links"), query);
    QList<PageLinkRow> rows;
    while (query.next())
        rows.append(
            {query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return rows;
}

StoreResult<AuditOverview> readAuditOverview(QSqlDatabase database, qint64 run)
{
    // Runs one grouping bound to the run and appends its label and count pairs; false on a failed
    // exec.
    const auto bars = [&](const QString &sql, QList<CountBar> &into) -> bool {
        QSqlQuery query(database);
        query.prepare(sql);
        query.addBindValue(run);
        if (!query.exec())
            return false;
        while (query.next())
            into.append({query.value(0).toString(), query.value(1).toLongLong()});
        return true;
    };
    AuditOverview overview;
    // Joined with &&, so a failing grouping skips those after it. A status of 0 or below is 'no
    // answer'; otherwise the hundreds digit plus 'xx' names the class, so 404 gives '4xx'.
    // Ordering by each class's lowest status, with 999 for no answer, puts that class last. TTFB
    // bands sort the same way, with negatives sorted as 1000000000; 350 ms falls in '200-499 ms'.
    const bool read =
        bars(QStringLiteral("SELECT CASE WHEN status <= 0 THEN 'no answer' ELSE (status / 100) "
                            "|| 'xx' END AS class, COUNT(*) FROM pages WHERE run = ? GROUP BY "
                            "class ORDER BY MIN(CASE WHEN status <= 0 THEN 999 ELSE status END)"),
             overview.byStatusClass) &&
        bars(QStringLiteral("SELECT depth, COUNT(*) FROM pages WHERE run = ? GROUP BY depth "
                            "ORDER BY depth"),
             overview.byDepth) &&
        bars(QStringLiteral(
                 "SELECT CASE WHEN ttfb_ms < 0 THEN 'not measured' WHEN ttfb_ms < 200 THEN "
                 "'under 200 ms' WHEN ttfb_ms < 500 THEN '200-499 ms' WHEN ttfb_ms < 1000 THEN "
                 "'500-999 ms' ELSE '1 s or more' END AS band, COUNT(*) FROM pages WHERE run = ? "
                 "GROUP BY band ORDER BY MIN(CASE WHEN ttfb_ms < 0 THEN 1000000000 ELSE ttfb_ms "
                 "END)"),
             overview.byTtfb);
    if (!read)
        return qm::text::fail(StoreError::Unreadable,
                              QStringLiteral("cannot read the run's overview: ") +
                                  database.lastError().text());
    return overview;
}

} // namespace qm::history
