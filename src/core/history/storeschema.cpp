#include "storeschema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace qm::history {

namespace {

// Migration n brings a file from version n - 1 to version n.
QStringList migrationTo(int version)
{
    switch (version) {
    case 1:
        return {
            QStringLiteral("CREATE TABLE crawl_runs ("
                           " id INTEGER PRIMARY KEY,"
                           " address TEXT NOT NULL,"
                           " mode TEXT NOT NULL,"
                           " settings TEXT NOT NULL DEFAULT '{}',"
                           " started TEXT NOT NULL,"
                           " ended TEXT,"
                           " finished INTEGER NOT NULL DEFAULT 0,"
                           " outcome TEXT NOT NULL DEFAULT 'running',"
                           " page_count INTEGER NOT NULL DEFAULT 0,"
                           " row_count INTEGER NOT NULL DEFAULT 0,"
                           " broken_count INTEGER NOT NULL DEFAULT 0,"
                           " problem_count INTEGER NOT NULL DEFAULT 0)"),
            QStringLiteral("CREATE TABLE crawl_rows ("
                           " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                           " position INTEGER NOT NULL,"
                           " name TEXT NOT NULL,"
                           " content TEXT NOT NULL,"
                           " url TEXT NOT NULL,"
                           " PRIMARY KEY (run, position)) WITHOUT ROWID"),
            QStringLiteral("CREATE TABLE broken_links ("
                           " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                           " position INTEGER NOT NULL,"
                           " url TEXT NOT NULL,"
                           " PRIMARY KEY (run, position)) WITHOUT ROWID"),
            QStringLiteral("CREATE TABLE problems ("
                           " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                           " position INTEGER NOT NULL,"
                           " url TEXT NOT NULL,"
                           " found_on TEXT NOT NULL,"
                           " status INTEGER NOT NULL,"
                           " reason TEXT NOT NULL,"
                           " PRIMARY KEY (run, position)) WITHOUT ROWID"),
            QStringLiteral("CREATE INDEX crawl_runs_by_address ON crawl_runs (address, started)"),
        };
    case 2:
        // What kind of failure each problem was; NULL for the problems stored before.
        return {QStringLiteral("ALTER TABLE problems ADD COLUMN kind INTEGER")};
    default:
        return {};
    }
}

qm::text::Failure<StoreError> failure(StoreError kind, const QString &what, const QSqlError &error)
{
    return {kind, what + QStringLiteral(": ") + error.text()};
}

qm::text::Failure<StoreError> updateFailure(const QSqlError &error)
{
    return failure(StoreError::WriteFailed, QStringLiteral("cannot update the crawl store"), error);
}

} // namespace

int schemaVersion(QSqlDatabase &database)
{
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

StoreStatus prepareSchema(QSqlDatabase &database)
{
    QSqlQuery probe(database);
    if (!probe.exec(QStringLiteral("PRAGMA user_version")) || !probe.next())
        return failure(StoreError::Unreadable, QStringLiteral("cannot read the crawl store"),
                       probe.lastError());
    const int found = probe.value(0).toInt();
    probe.finish();
    if (found > kSchemaVersion) {
        return qm::text::fail(StoreError::NewerLayout,
                              QStringLiteral("the crawl store was written by a newer version of "
                                             "the program (layout %1, this program knows up to %2)")
                                  .arg(found)
                                  .arg(kSchemaVersion));
    }
    for (int version = found + 1; version <= kSchemaVersion; ++version) {
        if (!database.transaction())
            return updateFailure(database.lastError());
        QSqlQuery step(database);
        QStringList statements = migrationTo(version);
        statements.append(QStringLiteral("PRAGMA user_version = %1").arg(version));
        for (const QString &statement : std::as_const(statements)) {
            if (!step.exec(statement)) {
                const auto why = updateFailure(step.lastError());
                database.rollback();
                return why;
            }
        }
        if (!database.commit())
            return updateFailure(database.lastError());
    }
    return {};
}

} // namespace qm::history
