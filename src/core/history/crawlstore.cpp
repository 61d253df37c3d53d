#include "crawlstore.h"

#include "storeschema.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

namespace qm::history {

namespace {

// How long a write waits for another program's transaction before it gives up.
constexpr int kBusyTimeoutMs = 3000;

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("quillomat-crawl-store-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime timeFrom(const QVariant &value)
{
    if (value.isNull())
        return {};
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

// Text columns are NOT NULL: an absent text is stored empty.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

CrawlRun runFrom(const QSqlQuery &query)
{
    CrawlRun run;
    run.id = query.value(0).toLongLong();
    run.address = query.value(1).toString();
    run.mode = query.value(2).toString();
    run.settings = query.value(3).toString();
    run.started = timeFrom(query.value(4));
    run.ended = timeFrom(query.value(5));
    run.finished = query.value(6).toBool();
    run.outcome = query.value(7).toString();
    run.pages = query.value(8).toLongLong();
    run.rows = query.value(9).toLongLong();
    run.broken = query.value(10).toLongLong();
    run.problems = query.value(11).toLongLong();
    return run;
}

const QString kRunColumns = QStringLiteral(
    "id, address, mode, settings, started, ended, finished, outcome, page_count, row_count, "
    "broken_count, problem_count");

} // namespace

CrawlStore::CrawlStore() : m_connection(nextConnectionName()) {}

CrawlStore::~CrawlStore()
{
    {
        QSqlDatabase db = database();
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QString CrawlStore::defaultPath()
{
    // The desktop program's data folder, named here so the command line shares the file.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Quillomat/crawls.sqlite");
}

QSqlDatabase CrawlStore::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

bool CrawlStore::fail(const QString &what, const QString &why)
{
    m_error = what + QStringLiteral(": ") + why;
    return false;
}

bool CrawlStore::open(const QString &path)
{
    m_open = false;
    m_path = path;
    m_error.clear();
    const QFileInfo file(path);
    if (!QDir().mkpath(file.absolutePath()))
        return fail(QStringLiteral("cannot make the folder of the crawl store"),
                    file.absolutePath());

    QSqlDatabase db = database();
    if (!db.isValid())
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.close();
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        return fail(QStringLiteral("cannot open the crawl store"), db.lastError().text());

    // The version is read before anything is written, so a file this program cannot use is
    // left as it was.
    const int found = schemaVersion(db);
    if (found < 0) {
        QSqlQuery probe(db);
        probe.exec(QStringLiteral("PRAGMA user_version"));
        db.close();
        return fail(QStringLiteral("cannot read the crawl store"), probe.lastError().text());
    }
    if (found <= kSchemaVersion) {
        QSqlQuery pragma(db);
        if (!pragma.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !pragma.next() ||
            pragma.value(0).toString().compare(u"wal", Qt::CaseInsensitive) != 0) {
            const QString why = pragma.lastError().isValid() ? pragma.lastError().text()
                                                             : QStringLiteral("no write-ahead log");
            db.close();
            return fail(QStringLiteral("cannot use the crawl store"), why);
        }
        pragma.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
        pragma.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    const SchemaResult schema = prepareSchema(db);
    if (!schema.ok) {
        db.close();
        m_error = schema.error;
        return false;
    }
    m_open = true;
    return true;
}

qint64 CrawlStore::beginRun(const RunStart &start)
{
    if (!m_open) {
        fail(QStringLiteral("no crawl store"), QStringLiteral("it is not open"));
        return 0;
    }
    QSqlQuery query(database());
    query.prepare(QStringLiteral(
        "INSERT INTO crawl_runs (address, mode, settings, started) VALUES (?, ?, ?, ?)"));
    query.addBindValue(start.address);
    query.addBindValue(start.mode);
    query.addBindValue(start.settings.isEmpty() ? QStringLiteral("{}") : start.settings);
    query.addBindValue(
        timeText(start.started.isValid() ? start.started : QDateTime::currentDateTimeUtc()));
    if (!query.exec()) {
        fail(QStringLiteral("cannot store the run"), query.lastError().text());
        return 0;
    }
    return query.lastInsertId().toLongLong();
}

bool CrawlStore::appendBatch(qint64 run, const RunBatch &batch)
{
    if (!m_open)
        return fail(QStringLiteral("no crawl store"), QStringLiteral("it is not open"));
    QSqlDatabase db = database();
    if (!db.transaction())
        return fail(QStringLiteral("cannot store the rows"), db.lastError().text());

    const auto abandon = [&](const QSqlQuery &query) {
        const QString why = query.lastError().text();
        db.rollback();
        return fail(QStringLiteral("cannot store the rows"), why);
    };
    QSqlQuery counts(db);
    counts.prepare(QStringLiteral(
        "UPDATE crawl_runs SET row_count = row_count + ?, broken_count = broken_count + ?, "
        "problem_count = problem_count + ?, page_count = ? WHERE id = ? "
        "RETURNING row_count, broken_count, problem_count"));
    counts.addBindValue(qint64(batch.rows.size()));
    counts.addBindValue(qint64(batch.brokenLinks.size()));
    counts.addBindValue(qint64(batch.problems.size()));
    counts.addBindValue(batch.pages);
    counts.addBindValue(run);
    if (!counts.exec() || !counts.next())
        return abandon(counts);
    // Positions continue from the counts before this batch.
    qint64 rowAt = counts.value(0).toLongLong() - batch.rows.size();
    qint64 brokenAt = counts.value(1).toLongLong() - batch.brokenLinks.size();
    qint64 problemAt = counts.value(2).toLongLong() - batch.problems.size();
    counts.finish();

    QSqlQuery rows(db);
    rows.prepare(QStringLiteral(
        "INSERT INTO crawl_rows (run, position, name, content, url) VALUES (?, ?, ?, ?, ?)"));
    for (const qm::site::SiteRow &row : batch.rows) {
        rows.bindValue(0, run);
        rows.bindValue(1, rowAt++);
        rows.bindValue(2, notNull(row.name));
        rows.bindValue(3, notNull(row.content));
        rows.bindValue(4, notNull(row.url));
        if (!rows.exec())
            return abandon(rows);
    }
    QSqlQuery broken(db);
    broken.prepare(
        QStringLiteral("INSERT INTO broken_links (run, position, url) VALUES (?, ?, ?)"));
    for (const QString &url : batch.brokenLinks) {
        broken.bindValue(0, run);
        broken.bindValue(1, brokenAt++);
        broken.bindValue(2, url);
        if (!broken.exec())
            return abandon(broken);
    }
    QSqlQuery problems(db);
    problems.prepare(QStringLiteral("INSERT INTO problems (run, position, url, found_on, "
                                    "status, reason) VALUES (?, ?, ?, ?, ?, ?)"));
    for (const CrawlProblem &problem : batch.problems) {
        problems.bindValue(0, run);
        problems.bindValue(1, problemAt++);
        problems.bindValue(2, problem.url);
        problems.bindValue(3, notNull(problem.foundOn));
        problems.bindValue(4, problem.status);
        problems.bindValue(5, notNull(problem.reason));
        if (!problems.exec())
            return abandon(problems);
    }
    if (!db.commit())
        return fail(QStringLiteral("cannot store the rows"), db.lastError().text());
    return true;
}

bool CrawlStore::finishRun(qint64 run, const QString &outcome, const QDateTime &ended, qint64 pages)
{
    if (!m_open)
        return fail(QStringLiteral("no crawl store"), QStringLiteral("it is not open"));
    QSqlQuery query(database());
    query.prepare(QStringLiteral("UPDATE crawl_runs SET ended = ?, finished = 1, outcome = ?, "
                                 "page_count = ? WHERE id = ?"));
    query.addBindValue(timeText(ended));
    query.addBindValue(outcome);
    query.addBindValue(pages);
    query.addBindValue(run);
    if (!query.exec())
        return fail(QStringLiteral("cannot end the stored run"), query.lastError().text());
    return true;
}

QList<CrawlRun> CrawlStore::runs()
{
    QList<CrawlRun> found;
    if (!m_open)
        return found;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT ") + kRunColumns +
                    QStringLiteral(" FROM crawl_runs ORDER BY id"))) {
        fail(QStringLiteral("cannot read the stored runs"), query.lastError().text());
        return found;
    }
    while (query.next())
        found.append(runFrom(query));
    return found;
}

std::optional<CrawlRun> CrawlStore::run(qint64 id)
{
    if (!m_open)
        return std::nullopt;
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT ") + kRunColumns +
                  QStringLiteral(" FROM crawl_runs WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec()) {
        fail(QStringLiteral("cannot read the stored run"), query.lastError().text());
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return runFrom(query);
}

qint64 CrawlStore::listedRowCount(qint64 run)
{
    if (!m_open) {
        fail(QStringLiteral("no crawl store"), QStringLiteral("it is not open"));
        return -1;
    }
    QSqlQuery query(database());
    // A separator row is the one with neither a name nor an address.
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM crawl_rows WHERE run = ? AND "
                                 "(COALESCE(name, '') <> '' OR COALESCE(url, '') <> '')"));
    query.addBindValue(run);
    if (!query.exec() || !query.next()) {
        fail(QStringLiteral("cannot count the stored rows"), query.lastError().text());
        return -1;
    }
    return query.value(0).toLongLong();
}

bool CrawlStore::forEachRow(qint64 run, const std::function<void(const qm::site::SiteRow &)> &visit)
{
    if (!m_open)
        return fail(QStringLiteral("no crawl store"), QStringLiteral("it is not open"));
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT name, content, url FROM crawl_rows WHERE run = ? ORDER BY position"));
    query.addBindValue(run);
    if (!query.exec())
        return fail(QStringLiteral("cannot read the stored rows"), query.lastError().text());
    while (query.next())
        visit({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return true;
}

std::optional<StoredCrawl> CrawlStore::load(qint64 id)
{
    std::optional<CrawlRun> found = run(id);
    if (!found)
        return std::nullopt;
    StoredCrawl crawl;
    crawl.run = *found;
    crawl.rows.reserve(found->rows);
    if (!forEachRow(id, [&](const qm::site::SiteRow &row) { crawl.rows.append(row); }))
        return std::nullopt;

    QSqlQuery broken(database());
    broken.setForwardOnly(true);
    broken.prepare(QStringLiteral("SELECT url FROM broken_links WHERE run = ? ORDER BY position"));
    broken.addBindValue(id);
    if (!broken.exec()) {
        fail(QStringLiteral("cannot read the stored broken links"), broken.lastError().text());
        return std::nullopt;
    }
    while (broken.next())
        crawl.brokenLinks.append(broken.value(0).toString());

    QSqlQuery problems(database());
    problems.setForwardOnly(true);
    problems.prepare(QStringLiteral("SELECT url, found_on, status, reason FROM problems "
                                    "WHERE run = ? ORDER BY position"));
    problems.addBindValue(id);
    if (!problems.exec()) {
        fail(QStringLiteral("cannot read the stored problems"), problems.lastError().text());
        return std::nullopt;
    }
    while (problems.next()) {
        crawl.problems.append({problems.value(0).toString(), problems.value(1).toString(),
                               problems.value(2).toInt(), problems.value(3).toString()});
    }
    return crawl;
}

} // namespace qm::history
