/*
 * Queues rows for one table and writes them with multi-row INSERT statements. add() collects
 * values until a statement's worth is pending, then writes them through one statement that is
 * prepared once and reused. flush() writes the remainder with a statement sized to it.
 */
#include "rowinserter.h"

#include <QSqlError>

namespace qm::history {

RowInserter::RowInserter(QSqlDatabase database, const QString &into, int columns)
    : m_database(std::move(database)), m_into(into), m_columns(columns), m_full(m_database)
{
    m_pending.reserve(qsizetype(columns) * kRowsPerStatement);
}

QString RowInserter::statement(int rows) const
{
    // One placeholder group per row. With 3 columns a row is "(?, ?, ?)", and two rows give
    // "VALUES (?, ?, ?), (?, ?, ?)".
    const QString row = u'(' + QStringLiteral("?, ").repeated(m_columns - 1) + QStringLiteral("?)");
    QStringList values(rows, row);
    return QStringLiteral("INSERT INTO ") + m_into + QStringLiteral(" VALUES ") +
           values.join(QStringLiteral(", "));
}

bool RowInserter::add(const QVariantList &values)
{
    Q_ASSERT(values.size() == m_columns);
    m_pending += values;
    if (m_pending.size() < qsizetype(m_columns) * kRowsPerStatement)
        return true;
    if (!m_fullPrepared) {
        if (!m_full.prepare(statement(kRowsPerStatement))) {
            m_error = m_full.lastError().text();
            return false;
        }
        m_fullPrepared = true;
    }
    return write(m_full, kRowsPerStatement);
}

bool RowInserter::flush()
{
    if (m_pending.isEmpty())
        return true;
    // The pending list holds whole rows only, since add() asserts that each call adds exactly
    // m_columns values.
    const int rows = int(m_pending.size() / m_columns);
    QSqlQuery rest(m_database);
    if (!rest.prepare(statement(rows))) {
        m_error = rest.lastError().text();
        return false;
    }
    return write(rest, rows);
}

bool RowInserter::write(QSqlQuery &query, int rows)
{
    for (int i = 0; i < rows * m_columns; ++i)
        query.bindValue(i, m_pending.at(i));
    // The queue is emptied as soon as its values are bound, whether or not the statement then
    // succeeds.
    m_pending.clear();
    if (!query.exec()) {
        m_error = query.lastError().text();
        return false;
    }
    return true;
}

} // namespace qm::history
