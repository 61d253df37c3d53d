#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace qm::history {

// Adds rows to one table many at a time, one statement for up to kRowsPerStatement rows: on a
// server each statement is a round trip, and one per row would hold a crawl to the network's
// pace. Used within the caller's transaction.
class RowInserter
{
public:
    static constexpr int kRowsPerStatement = 100;

    // into: "table (column, ...)" with columns names.
    RowInserter(QSqlDatabase database, const QString &into, int columns);

    // Queues one row of the table's columns, writing when a statement's worth is queued.
    bool add(const QVariantList &values);
    // Writes what is queued.
    bool flush();
    // Why the last write failed.
    const QString &errorText() const { return m_error; }

private:
    bool write(QSqlQuery &query, int rows);
    QString statement(int rows) const;

    QSqlDatabase m_database;
    QString m_into;
    int m_columns;
    QVariantList m_pending;
    QSqlQuery m_full; // the statement of a whole kRowsPerStatement, prepared once
    bool m_fullPrepared = false;
    QString m_error;
};

} // namespace qm::history
