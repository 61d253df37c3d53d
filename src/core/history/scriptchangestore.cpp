/*
 * Stores, and reads back per run and page address, what a page's scripts changed. The three lists
 * are kept as compact JSON arrays in text columns. append() writes one batch of pages in a single
 * transaction and skips pages not read rendered. read() returns a run's stored rows keyed by page
 * address.
 */
#include "scriptchangestore.h"

#include "storedialect.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qm::history {

namespace {

QString jsonList(const QStringList &items)
{
    // Compact JSON, e.g. ["a","b"]; an empty list is stored as [].
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(items)).toJson(QJsonDocument::Compact));
}

QStringList listFromJson(const QString &text)
{
    // Text that is not a JSON array parses to an empty array, so a damaged column reads back as an
    // empty list.
    QStringList items;
    for (const QJsonValue &value : QJsonDocument::fromJson(text.toUtf8()).array())
        items.append(value.toString());
    return items;
}

} // namespace

StoreStatus ScriptChangeStore::append(qint64 run, const QList<qm::audit::PageFacts> &pages)
{
    const QString what = QStringLiteral("cannot store what the scripts changed");
    if (!m_store.isOpen())
        return qm::text::fail(StoreError::NotOpen,
                              QStringLiteral("no crawl store: it is not open"));
    QSqlDatabase db = m_store.database();
    // The whole batch is one transaction, so a failed insert leaves none of the batch's pages
    // stored.
    if (!db.transaction())
        return qm::text::fail(StoreError::WriteFailed, what + u": " + db.lastError().text());
    QSqlQuery insert(db);
    // A page is read once a run: its first changes stand.
    insert.prepare(StoreDialect::of(db).insertIgnoring(
        QStringLiteral("script_changes (run, address, rendered_only, sent_only, changed_facts)"
                       " VALUES (?, ?, ?, ?, ?)")));
    for (const qm::audit::PageFacts &page : pages) {
        // Only rendered pages get a row, which lets read() mark every row it finds as rendered
        // without a column for it.
        if (!page.scripts.rendered)
            continue;
        insert.bindValue(0, run);
        insert.bindValue(1, page.address);
        insert.bindValue(2, jsonList(page.scripts.renderedOnlyLinks));
        insert.bindValue(3, jsonList(page.scripts.sentOnlyLinks));
        insert.bindValue(4, jsonList(page.scripts.changedFacts));
        if (!insert.exec()) {
            // The insert's error text is taken before the rollback, so the failure reports the
            // insert rather than the rollback.
            const QString why = insert.lastError().text();
            db.rollback();
            return qm::text::fail(StoreError::WriteFailed, what + u": " + why);
        }
    }
    // An empty batch, or one with no rendered page, still opens and commits a transaction and
    // succeeds.
    if (!db.commit())
        return qm::text::fail(StoreError::WriteFailed, what + u": " + db.lastError().text());
    return {};
}

StoreResult<QHash<QString, qm::audit::ScriptChanges>> ScriptChangeStore::read(qint64 run)
{
    if (!m_store.isOpen())
        return qm::text::fail(StoreError::NotOpen,
                              QStringLiteral("no crawl store: it is not open"));
    QSqlQuery query(m_store.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT address, rendered_only, sent_only, changed_facts FROM "
                                 "script_changes WHERE run = ? ORDER BY address"));
    query.addBindValue(run);
    if (!query.exec())
        return qm::text::fail(StoreError::Unreadable,
                              QStringLiteral("cannot read what the scripts changed: ") +
                                  query.lastError().text());
    QHash<QString, qm::audit::ScriptChanges> changes;
    while (query.next()) {
        qm::audit::ScriptChanges &page = changes[query.value(0).toString()];
        page.rendered = true;
        page.renderedOnlyLinks = listFromJson(query.value(1).toString());
        page.sentOnlyLinks = listFromJson(query.value(2).toString());
        page.changedFacts = listFromJson(query.value(3).toString());
    }
    return changes;
}

} // namespace qm::history
