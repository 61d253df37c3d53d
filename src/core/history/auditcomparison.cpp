/*
 * Compares two audited runs held in one store. For each address present in both runs, every one of
 * six page facts that differs becomes a FactChange. For each issue kind, the pages that gained or
 * lost the issue become an IssueChange. A page found in only one run gives no FactChange, and any
 * failed query ends the comparison with an Unreadable failure.
 */
#include "auditcomparison.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qm::history {

namespace {

// The compared columns, in the order FactChange entries follow; each is selected twice, older run
// then newer.
const QStringList kFacts{u"status"_qs,      u"indexability"_qs, u"title"_qs,
                         u"description"_qs, u"canonical"_qs,    u"h1"_qs};

// The h1 column holds a JSON list; people read the headings joined.
QString shown(const QString &fact, const QVariant &value)
{
    // Only h1 holds JSON: ["Intro","Prices"] shows as "Intro | Prices", and text that is not a
    // JSON list shows as empty.
    if (fact != u"h1")
        return value.toString();
    QStringList headings;
    for (const QJsonValue &heading : QJsonDocument::fromJson(value.toString().toUtf8()).array())
        headings.append(heading.toString());
    return headings.join(u" | ");
}

} // namespace

StoreResult<AuditComparison> compareAudits(AuditStore &audit, qint64 older, qint64 newer)
{
    AuditComparison comparison;
    QSqlDatabase db = audit.database();
    QString columns;
    for (const QString &fact : kFacts)
        columns += QStringLiteral(", a.%1, b.%1").arg(fact);
    QSqlQuery pages(db);
    pages.setForwardOnly(true);
    // The inner join keeps only addresses in both runs; for fact i, column 1+2i is the older value
    // and 2+2i the newer.
    if (!pages.exec(QStringLiteral("SELECT b.address") + columns +
                    QStringLiteral(" FROM pages b JOIN pages a ON a.run = %1 AND "
                                   "a.address = b.address WHERE b.run = %2 ORDER BY b.position")
                        .arg(older)
                        .arg(newer)))
        return qm::text::fail(StoreError::Unreadable, pages.lastError().text());
    while (pages.next()) {
        for (int i = 0; i < kFacts.size(); ++i) {
            const QVariant before = pages.value(1 + 2 * i);
            const QVariant after = pages.value(2 + 2 * i);
            // Compared as text, so values that convert to the same string count as unchanged.
            if (before.toString() != after.toString())
                comparison.pages.append({pages.value(0).toString(), kFacts.at(i),
                                         shown(kFacts.at(i), before), shown(kFacts.at(i), after)});
        }
    }
    QString error;
    // The distinct pages having the issue in run `in` but not in run `notIn`, sorted by page; on
    // failure the error text is left in error for the return below.
    const auto pagesOnlyIn = [&](const QString &id, qint64 in, qint64 notIn, QStringList &out) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(
            QStringLiteral("SELECT DISTINCT page FROM issues WHERE run = ? AND issue = ? EXCEPT "
                           "SELECT page FROM issues WHERE run = ? AND issue = ? ORDER BY page"));
        query.addBindValue(in);
        query.addBindValue(id);
        query.addBindValue(notIn);
        query.addBindValue(id);
        if (!query.exec()) {
            error = query.lastError().text();
            return false;
        }
        while (query.next())
            out.append(query.value(0).toString());
        return true;
    };
    for (const qm::audit::IssueKind &kind : qm::audit::issueKinds()) {
        IssueChange change{kind.id, {}, {}};
        // newer minus older gives the pages newly hit, and older minus newer the mended ones.
        if (!pagesOnlyIn(kind.id, newer, older, change.newPages) ||
            !pagesOnlyIn(kind.id, older, newer, change.mendedPages))
            return qm::text::fail(StoreError::Unreadable, error);
        if (!change.newPages.isEmpty() || !change.mendedPages.isEmpty())
            comparison.issues.append(change);
    }
    return comparison;
}

} // namespace qm::history
