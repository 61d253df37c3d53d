#pragma once

#include "storeerror.h"

#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace qm::history {

// Where the crawl store lives: an SQLite file on this machine, or a PostgreSQL server many
// machines write to at once.
enum class StoreBackend
{
    File,
    Server,
};

// What the two back ends say differently. The store's SQL is written once, in words both
// understand; the few places where they part go through here.
class StoreDialect
{
public:
    explicit StoreDialect(StoreBackend backend) : m_backend(backend) {}
    // The back end of an open connection, by its driver.
    static StoreDialect of(const QSqlDatabase &database);

    StoreBackend backend() const { return m_backend; }
    bool isServer() const { return m_backend == StoreBackend::Server; }
    QString driverName() const;

    // A layout statement, written in the file's words, as this back end takes it: whole
    // numbers of 64 bits, run numbers handed out by the server, texts compared byte by byte
    // (as the file does), no rowid clause.
    QString layout(const QString &statement) const;

    // "INSERT ... VALUES (...)" that leaves out a row whose key is taken.
    QString insertIgnoring(const QString &intoColumnsValues) const;

    // Text matching that ignores ASCII case, as the file's LIKE does.
    QString like() const;

    // The number of elements of a JSON array held in a text column.
    QString jsonArrayLength(const QString &column) const;
    // A FROM item giving one row per element of the JSON array in column, as alias.value
    // (the element: a text for a text element) and alias.id (its order).
    QString jsonElements(const QString &column, const QString &alias, bool asText) const;
    // A member of a JSON object element taken from jsonElements(), as text.
    QString jsonMember(const QString &element, const QString &member) const;

    // The layout version the store says it has: 0 for an empty store, -1 when it cannot be
    // read (errorText then says why).
    int readVersion(const QSqlDatabase &database, QString *errorText = nullptr) const;
    // Statements that record version, run inside the step's transaction.
    QStringList recordVersion(int version) const;
    // Opens a layout step's transaction holding the store's write lock, so that two programs
    // bringing one store up to date at once take turns. Ended by COMMIT or ROLLBACK.
    QStringList beginLayoutStep() const;

private:
    StoreBackend m_backend;
};

} // namespace qm::history
