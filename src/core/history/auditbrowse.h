#pragma once

#include "storeerror.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace qm::history {

// The columns of an audited run's pages as windows list them.
enum class PageColumn
{
    Address,
    Status,
    Indexability,
    Title,
    Description,
    H1,
    WordCount,
    Depth,
    Inlinks,
    Outlinks,
    TtfbMs,
    Bytes,
};
inline constexpr int kPageColumnCount = 12;
QString pageColumnTitle(PageColumn column);

// A window onto the pages of one audited run: filtered, sorted and read a slice at a time by
// SQL, so a list of hundreds of thousands of pages never holds them all.
class AuditPageQuery
{
public:
    AuditPageQuery(QSqlDatabase database, qint64 run) : m_database(database), m_run(run) {}

    // Pages whose address, title or H1 hold the text (letter case ignored); empty: all.
    void setFilter(const QString &text) { m_filter = text; }
    void setSort(PageColumn column, Qt::SortOrder order);

    StoreResult<qint64> count() const;
    // Up to limit rows from offset, each with kPageColumnCount values.
    StoreResult<QList<QVariantList>> rows(qint64 offset, int limit) const;

private:
    QString whereClause() const;

    QSqlDatabase m_database;
    qint64 m_run;
    QString m_filter;
    PageColumn m_sortColumn = PageColumn::Depth;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};

// One issue kind of a run with how many rows it has.
struct IssueCount
{
    QString issue;
    QString severity;
    qint64 count = 0;
};

// One row of an issue: the page, and for link issues the target and anchor.
struct IssueRow
{
    QString page;
    QString target;
    QString anchor;
};

// The run's issues with their counts, in the order they were found (most severe first).
StoreResult<QList<IssueCount>> issueCounts(QSqlDatabase database, qint64 run);
// The first limit rows of one issue.
StoreResult<QList<IssueRow>> issueRows(QSqlDatabase database, qint64 run, const QString &issue,
                                       int limit);

// A link of the page: the other end, its anchor and rel.
struct PageLinkRow
{
    QString address;
    QString anchor;
    QString rel;
};

// The on-site links that lead to the page (inlinks) or leave it (outlinks), up to limit.
StoreResult<QList<PageLinkRow>> pageLinks(QSqlDatabase database, qint64 run, const QString &page,
                                          bool inlinks, int limit);

// Counts of a run's pages by a grouping, in the grouping's order.
struct CountBar
{
    QString label;
    qint64 count = 0;
};

struct AuditOverview
{
    QList<CountBar> byStatusClass; // "2xx", ..., "no answer"
    QList<CountBar> byDepth;       // "0", "1", ...
    QList<CountBar> byTtfb;        // "under 200 ms", ..., "not measured"
};

StoreResult<AuditOverview> readAuditOverview(QSqlDatabase database, qint64 run);

} // namespace qm::history
