/*
 * Stores and reads back the checked links of a run in two tables. checked_links holds one row for
 * each address with its answer, and checked_sources one row for each page that names it. append
 * writes a batch in one transaction, numbering rows after the run's highest position so that later
 * batches keep their order. forEach joins the tables back and regroups consecutive rows into one
 * CheckedLink for each address. Both work through the CrawlStore's connection.
 */
#include "checkstore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qm::history {

namespace {

// Null strings become empty ones, so these columns get an empty text rather than a null value.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// The message is the action, a colon, then the database's reason, as in "cannot store the checked
// links: " followed by the error text.
qm::text::Failure<StoreError> failure(StoreError kind, const QString &what, const QString &why)
{
    return qm::text::fail(kind, what + QStringLiteral(": ") + why);
}

// Positions go on after what the run holds, so that a second batch never overwrites one.
std::optional<qint64> nextPosition(QSqlDatabase &db, const QString &table, qint64 run)
{
    // For a run holding positions 0 to 4 this yields 5; with no rows MAX is NULL and COALESCE
    // gives 0. A failed query gives nullopt, which aborts the append.
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT COALESCE(MAX(position) + 1, 0) FROM ") + table +
                  QStringLiteral(" WHERE run = ?"));
    query.addBindValue(run);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

} // namespace

StoreStatus CheckStore::append(qint64 run, const qm::site::CheckedLinks &links)
{
    const QString what = QStringLiteral("cannot store the checked links");
    if (!m_store.isOpen())
        return qm::text::fail(StoreError::NotOpen,
                              QStringLiteral("no crawl store: it is not open"));
    QSqlDatabase db = m_store.database();
    if (!db.transaction())
        return failure(StoreError::WriteFailed, what, db.lastError().text());
    // Any failure after the transaction began rolls it back, so a batch is stored whole or not at
    // all.
    const auto abandon = [&](const QString &why) -> StoreStatus {
        db.rollback();
        return failure(StoreError::WriteFailed, what, why);
    };
    const std::optional<qint64> linkStart = nextPosition(db, QStringLiteral("checked_links"), run);
    const std::optional<qint64> sourceStart =
        nextPosition(db, QStringLiteral("checked_sources"), run);
    if (!linkStart || !sourceStart)
        return abandon(db.lastError().text());
    qint64 linkAt = *linkStart;
    qint64 sourceAt = *sourceStart;
    QSqlQuery insertLink(db);
    insertLink.prepare(QStringLiteral(
        "INSERT INTO checked_links (run, position, address, external, status, final_address,"
        " outcome, reason, kind) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery insertSource(db);
    insertSource.prepare(QStringLiteral("INSERT INTO checked_sources (run, position, address, "
                                        "page, used_as) VALUES (?, ?, ?, ?, ?)"));
    for (const qm::site::CheckedLink &link : links) {
        // The values follow the INSERT's column order, and the fetch error is stored as its
        // integer value in the kind column.
        const QVariantList values{run,
                                  linkAt++,
                                  notNull(link.address),
                                  int(link.external),
                                  link.status,
                                  notNull(link.finalAddress),
                                  qm::site::checkOutcomeName(link.outcome),
                                  notNull(link.reason),
                                  int(link.error)};
        for (int i = 0; i < values.size(); ++i)
            insertLink.bindValue(i, values.at(i));
        if (!insertLink.exec())
            return abandon(insertLink.lastError().text());
        // Each source row repeats its link's address, which is what forEach joins on. Source
        // positions run on across the whole batch rather than restarting for each link.
        for (const qm::site::CheckSource &source : link.sources) {
            insertSource.bindValue(0, run);
            insertSource.bindValue(1, sourceAt++);
            insertSource.bindValue(2, notNull(link.address));
            insertSource.bindValue(3, notNull(source.page));
            insertSource.bindValue(4, qm::site::checkUseName(source.use));
            if (!insertSource.exec())
                return abandon(insertSource.lastError().text());
        }
    }
    if (!db.commit())
        return failure(StoreError::WriteFailed, what, db.lastError().text());
    return {};
}

StoreStatus CheckStore::forEach(qint64 run,
                                const std::function<void(const qm::site::CheckedLink &)> &visit)
{
    const QString what = QStringLiteral("cannot read the checked links");
    QSqlDatabase db = m_store.database();
    // Sources come in the order stored, grouped under their address's position.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT c.address, c.external, c.status, c.final_address, c.outcome, c.reason, c.kind,"
        " s.page, s.used_as FROM checked_links c LEFT JOIN checked_sources s"
        " ON s.run = c.run AND s.address = c.address WHERE c.run = ?"
        " ORDER BY c.position, s.position"));
    query.addBindValue(run);
    if (!query.exec())
        return failure(StoreError::Unreadable, what, query.lastError().text());
    // Rows of one address arrive together because they are ordered by the link's position. A new
    // address ends the current link, which is visited first. For rows (a, p1), (a, p2), (b, null),
    // a is visited with two sources, then b with none.
    std::optional<qm::site::CheckedLink> current;
    while (query.next()) {
        const QString address = query.value(0).toString();
        if (!current || current->address != address) {
            if (current)
                visit(*current);
            current.emplace();
            current->address = address;
            current->external = query.value(1).toBool();
            current->status = query.value(2).toInt();
            current->finalAddress = query.value(3).toString();
            current->outcome = qm::site::checkOutcomeFromName(query.value(4).toString());
            current->reason = query.value(5).toString();
            current->error = qm::web::FetchError(query.value(6).toInt());
        }
        // A null page means the join found no source for this address.
        if (!query.value(7).isNull())
            current->sources.append(
                {query.value(7).toString(), qm::site::checkUseFromName(query.value(8).toString())});
    }
    // The last group has no following address to end it, so it is visited here; an empty result
    // visits nothing.
    if (current)
        visit(*current);
    return {};
}

} // namespace qm::history
