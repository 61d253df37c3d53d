/*
 * Holds one Qt SQL connection to a crawl store, either a SQLite file or a server reached by
 * address, and writes and reads runs through it. open picks the backend from the path, reads the
 * stored version before any write, sets the file's journal and key options, and lets prepareSchema
 * finish the layout. Every other call first checks that opening succeeded. A run is created by
 * beginRun, grows by appendBatch transactions that also carry the queue journal, and is closed by
 * finishRun. runs, run, load and forEachRow read it back, with rows, broken links and problems in
 * their stored positions.
 */
#include "crawlstore.h"

#include "crawlqueuestore.h"
#include "rowinserter.h"
#include "storeaddress.h"
#include "storedialect.h"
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

// How long reaching a server may take before opening fails.
constexpr int kConnectTimeoutSeconds = 10;

QString nextConnectionName()
{
    // A process-wide atomic counter gives every store its own Qt connection name, ending in -0,
    // then -1 and so on, so several stores can each hold a connection.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("quillomat-crawl-store-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString timeText(const QDateTime &time)
{
    // Times are stored as UTC ISO text with milliseconds; an invalid time becomes a null string.
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime timeFrom(const QVariant &value)
{
    // A NULL column reads back as an invalid time, the inverse of timeText.
    if (value.isNull())
        return {};
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

// Text columns are NOT NULL: an absent text is stored empty.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// A problem's kind; unknown (NULL) in runs stored before it was kept.
QVariant kindValue(qm::web::FetchError kind)
{
    // kNoError is stored as a typed NULL, and kindFrom turns NULL back into kNoError, so the pair
    // round-trips every kind.
    return kind == qm::web::kNoError ? QVariant(QMetaType::fromType<int>()) : QVariant(int(kind));
}

qm::web::FetchError kindFrom(const QVariant &value)
{
    return value.isNull() ? qm::web::kNoError : qm::web::FetchError(value.toInt());
}

CrawlRun runFrom(const QSqlQuery &query)
{
    // Column indexes follow kRunColumns: stop_reason comes last, at index 12, after the four
    // counts.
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
    run.stopReason = query.value(12).toString();
    return run;
}

qm::text::Failure<StoreError> failure(StoreError kind, const QString &what, const QString &why)
{
    return {kind, what + QStringLiteral(": ") + why};
}

const QString kRunColumns = QStringLiteral(
    "id, address, mode, settings, started, ended, finished, outcome, page_count, row_count, "
    "broken_count, problem_count, stop_reason");

} // namespace

CrawlStore::CrawlStore() : m_connection(nextConnectionName()) {}

// The QSqlDatabase handle lives in its own scope so it is gone before removeDatabase, which needs
// no handle to the connection left.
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
    // Passing false looks the connection up without opening it.
    return QSqlDatabase::database(m_connection, false);
}

// The saved reason of a failed open comes back on every later call; before any open there is a
// generic message.
qm::text::Failure<StoreError> CrawlStore::notOpen() const
{
    // A store whose opening failed goes on saying why.
    if (!m_whyNotOpen.isEmpty())
        return {StoreError::NotOpen, m_whyNotOpen};
    return failure(StoreError::NotOpen, QStringLiteral("no crawl store"),
                   QStringLiteral("it is not open"));
}

StoreStatus CrawlStore::open(const QString &path)
{
    StoreStatus opened = openFile(path);
    // The opening's error text is kept here for notOpen to repeat.
    m_whyNotOpen = opened.errorText();
    return opened;
}

StoreStatus CrawlStore::openFile(const QString &path)
{
    // Cleared first, so a failed reopen leaves the store closed rather than on its old connection.
    m_open = false;
    m_path = path;
    if (isServerAddress(path))
        return openServer(path);
    const QFileInfo file(path);
    // The file's folder is made first, since SQLite does not create missing folders.
    if (!QDir().mkpath(file.absolutePath()))
        return failure(StoreError::CannotOpen,
                       QStringLiteral("cannot make the folder of the crawl store"),
                       file.absolutePath());

    QSqlDatabase db = connection(StoreDialect(StoreBackend::File));
    db.setDatabaseName(path);
    // A write that meets another connection's lock waits up to kBusyTimeoutMs, 3000 ms, before
    // failing.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        return failure(StoreError::CannotOpen, QStringLiteral("cannot open the crawl store"),
                       db.lastError().text());

    // The version is read before anything is written, so a file this program cannot use is
    // left as it was.
    QString unreadable;
    const int found = StoreDialect(StoreBackend::File).readVersion(db, &unreadable);
    // A negative version means the file could not be read; the connection is closed and the file
    // is not touched.
    if (found < 0) {
        db.close();
        return failure(StoreError::Unreadable, QStringLiteral("cannot read the crawl store"),
                       unreadable);
    }
    // Only a file at this program's version or older is switched to write-ahead logging; a newer
    // one reaches prepareSchema unchanged.
    if (found <= kSchemaVersion) {
        QSqlQuery pragma(db);
        if (!pragma.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !pragma.next() ||
            pragma.value(0).toString().compare(u"wal", Qt::CaseInsensitive) != 0) {
            const QString why = pragma.lastError().isValid() ? pragma.lastError().text()
                                                             : QStringLiteral("no write-ahead log");
            db.close();
            return failure(StoreError::CannotOpen, QStringLiteral("cannot use the crawl store"),
                           why);
        }
        // These two answers are not checked. SQLite keeps foreign keys off on each new connection,
        // and the ON DELETE CASCADE of the queue tables needs them on.
        pragma.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
        pragma.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    return useOpened(db);
}

StoreStatus CrawlStore::useOpened(QSqlDatabase &db)
{
    // A schema failure closes the connection and leaves m_open false.
    StoreStatus schema = prepareSchema(db);
    if (!schema) {
        db.close();
        return schema;
    }
    m_open = true;
    return {};
}

QSqlDatabase CrawlStore::connection(const StoreDialect &dialect)
{
    // The named connection is reused while its driver matches. Switching backend, say from a file
    // to a server, closes it, drops the handle before removing it, and moves to a fresh name. It
    // is returned closed so the caller can set its options before opening.
    QSqlDatabase db = database();
    if (db.isValid() && db.driverName() != dialect.driverName()) {
        db.close();
        db = {};
        QSqlDatabase::removeDatabase(m_connection);
        m_connection = nextConnectionName();
    }
    if (!db.isValid())
        db = QSqlDatabase::addDatabase(dialect.driverName(), m_connection);
    db.close();
    return db;
}

StoreStatus CrawlStore::openServer(const QString &address)
{
    const StoreResult<ServerAddress> server = parseServerAddress(address);
    if (!server)
        return server.failure();
    QSqlDatabase db = connection(StoreDialect(StoreBackend::Server));
    db.setHostName(server->host);
    db.setPort(server->port);
    db.setUserName(server->user);
    db.setDatabaseName(server->database);
    // No password is ever set here: libpq reads ~/.pgpass or the environment.
    db.setPassword(QString());
    // Extra options from the address are appended after the fixed ones, joined with ';'.
    QString options =
        QStringLiteral("connect_timeout=%1;application_name=quillomat").arg(kConnectTimeoutSeconds);
    if (!server->options.isEmpty())
        options += u';' + server->options;
    db.setConnectOptions(options);
    if (!db.open())
        return failure(StoreError::CannotOpen, QStringLiteral("cannot reach the crawl store"),
                       db.lastError().text().trimmed());
    return useOpened(db);
}

StoreResult<qint64> CrawlStore::beginRun(const RunStart &start)
{
    if (!m_open)
        return notOpen();
    QSqlQuery query(database());
    // The number comes from the store, so runs written at once by other programs never share
    // one.
    query.prepare(QStringLiteral("INSERT INTO crawl_runs (address, mode, settings, started) "
                                 "VALUES (?, ?, ?, ?) RETURNING id"));
    query.addBindValue(start.address);
    query.addBindValue(start.mode);
    // An empty settings text is stored as an empty JSON object, and an invalid start time as the
    // current UTC time.
    query.addBindValue(start.settings.isEmpty() ? QStringLiteral("{}") : start.settings);
    query.addBindValue(
        timeText(start.started.isValid() ? start.started : QDateTime::currentDateTimeUtc()));
    if (!query.exec() || !query.next())
        return failure(StoreError::WriteFailed, QStringLiteral("cannot store the run"),
                       query.lastError().text());
    return query.value(0).toLongLong();
}

StoreStatus CrawlStore::appendBatch(qint64 run, const RunBatch &batch,
                                    const qm::site::QueueJournal *queue)
{
    if (!m_open)
        return notOpen();
    QSqlDatabase db = database();
    const auto writeFailure = [](const QString &why) {
        return failure(StoreError::WriteFailed, QStringLiteral("cannot store the rows"), why);
    };
    // Counts, rows, broken links, problems and the queue journal all commit in one transaction, so
    // the stored counts and the resume checkpoint never run ahead of the rows they describe.
    if (!db.transaction())
        return writeFailure(db.lastError().text());

    const auto abandon = [&](const QSqlQuery &query) {
        const QString why = query.lastError().text();
        db.rollback();
        return writeFailure(why);
    };
    QSqlQuery counts(db);
    counts.prepare(QStringLiteral(
        "UPDATE crawl_runs SET row_count = row_count + ?, broken_count = broken_count + ?, "
        "problem_count = problem_count + ?, page_count = ? WHERE id = ? "
        "RETURNING row_count, broken_count, problem_count"));
    // The counts grow by this batch's sizes, while page_count is set to the total given; RETURNING
    // gives the new totals. An unknown run updates no row, so next() fails and the batch is rolled
    // back.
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
    // finish() ends the read before the inserts run on the same connection.
    counts.finish();

    const auto abandonWith = [&](const RowInserter &inserter) {
        db.rollback();
        return writeFailure(inserter.errorText());
    };
    // flush writes whatever add has not written yet, and a failure in either rolls the whole batch
    // back.
    RowInserter rows(db, QStringLiteral("crawl_rows (run, position, name, content, url)"), 5);
    for (const qm::site::SiteRow &row : batch.rows) {
        if (!rows.add({run, rowAt++, notNull(row.name), notNull(row.content), notNull(row.url)}))
            return abandonWith(rows);
    }
    if (!rows.flush())
        return abandonWith(rows);
    RowInserter broken(db, QStringLiteral("broken_links (run, position, url)"), 3);
    for (const QString &url : batch.brokenLinks) {
        if (!broken.add({run, brokenAt++, url}))
            return abandonWith(broken);
    }
    if (!broken.flush())
        return abandonWith(broken);
    RowInserter problems(
        db, QStringLiteral("problems (run, position, url, found_on, status, reason, kind)"), 7);
    for (const qm::site::SiteProblem &problem : batch.problems) {
        // Text columns go through notNull, and the problem's kind through kindValue.
        if (!problems.add({run, problemAt++, problem.url, notNull(problem.foundOn), problem.status,
                           notNull(problem.reason), kindValue(problem.error)}))
            return abandonWith(problems);
    }
    if (!problems.flush())
        return abandonWith(problems);
    // Without a pending journal, the queue tables and the checkpoint stay as they were.
    if (queue) {
        if (StoreStatus written = appendQueueJournal(db, run, *queue); !written) {
            db.rollback();
            return written;
        }
    }
    if (!db.commit())
        return writeFailure(db.lastError().text());
    return {};
}

StoreStatus CrawlStore::finishRun(qint64 run, const QString &outcome, const QDateTime &ended,
                                  qint64 pages, const QString &stopReason)
{
    if (!m_open)
        return notOpen();
    QSqlQuery query(database());
    // Marks the run finished and overwrites page_count with the final total; an empty stop reason
    // is stored as a typed NULL.
    query.prepare(QStringLiteral("UPDATE crawl_runs SET ended = ?, finished = 1, outcome = ?, "
                                 "page_count = ?, stop_reason = ? WHERE id = ?"));
    query.addBindValue(timeText(ended));
    query.addBindValue(outcome);
    query.addBindValue(pages);
    query.addBindValue(stopReason.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                            : QVariant(stopReason));
    query.addBindValue(run);
    if (!query.exec())
        return failure(StoreError::WriteFailed, QStringLiteral("cannot end the stored run"),
                       query.lastError().text());
    return {};
}

StoreResult<QList<CrawlRun>> CrawlStore::runs()
{
    if (!m_open)
        return notOpen();
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // Returns every run, oldest id first.
    if (!query.exec(QStringLiteral("SELECT ") + kRunColumns +
                    QStringLiteral(" FROM crawl_runs ORDER BY id")))
        return failure(StoreError::Unreadable, QStringLiteral("cannot read the stored runs"),
                       query.lastError().text());
    QList<CrawlRun> found;
    while (query.next())
        found.append(runFrom(query));
    return found;
}

StoreResult<CrawlRun> CrawlStore::run(qint64 id)
{
    if (!m_open)
        return notOpen();
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT ") + kRunColumns +
                  QStringLiteral(" FROM crawl_runs WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec())
        return failure(StoreError::Unreadable, QStringLiteral("cannot read the stored run"),
                       query.lastError().text());
    // A missing id is NoSuchRun, naming the id and the store's path, as distinct from a read
    // error.
    if (!query.next())
        return qm::text::fail(StoreError::NoSuchRun,
                              QStringLiteral("no run %1 in %2").arg(id).arg(m_path));
    return runFrom(query);
}

StoreResult<qint64> CrawlStore::listedRowCount(qint64 run)
{
    if (!m_open)
        return notOpen();
    // Counts the run's rows that are not separators; COALESCE makes NULL and empty text alike, so
    // a row counts when its name or its url has any text.
    QSqlQuery query(database());
    // A separator row is the one with neither a name nor an address.
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM crawl_rows WHERE run = ? AND "
                                 "(COALESCE(name, '') <> '' OR COALESCE(url, '') <> '')"));
    query.addBindValue(run);
    if (!query.exec() || !query.next())
        return failure(StoreError::Unreadable, QStringLiteral("cannot count the stored rows"),
                       query.lastError().text());
    return query.value(0).toLongLong();
}

StoreStatus CrawlStore::forEachRow(qint64 run,
                                   const std::function<void(const qm::site::SiteRow &)> &visit)
{
    if (!m_open)
        return notOpen();
    QSqlQuery query(database());
    // Forward-only lets the driver stream rows; visit sees each row once, in position order,
    // before the status returns.
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT name, content, url FROM crawl_rows WHERE run = ? ORDER BY position"));
    query.addBindValue(run);
    if (!query.exec())
        return failure(StoreError::Unreadable, QStringLiteral("cannot read the stored rows"),
                       query.lastError().text());
    while (query.next())
        visit({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return {};
}

StoreResult<StoredCrawl> CrawlStore::load(qint64 id, StoredRows rows)
{
    // run() is read first, so a missing run or a store that is not open fails before any list is
    // read, and its row count sizes the reservation.
    StoreResult<CrawlRun> found = run(id);
    if (!found)
        return found.failure();
    StoredCrawl crawl;
    crawl.run = found.value();
    // When rows is not StoredRows::Read, the rows list is left empty; broken links and problems
    // are read either way.
    if (rows == StoredRows::Read) {
        crawl.rows.reserve(found->rows);
        if (StoreStatus read =
                forEachRow(id, [&](const qm::site::SiteRow &row) { crawl.rows.append(row); });
            !read)
            return read.failure();
    }

    QSqlQuery broken(database());
    broken.setForwardOnly(true);
    broken.prepare(QStringLiteral("SELECT url FROM broken_links WHERE run = ? ORDER BY position"));
    broken.addBindValue(id);
    if (!broken.exec())
        return failure(StoreError::Unreadable,
                       QStringLiteral("cannot read the stored broken links"),
                       broken.lastError().text());
    while (broken.next())
        crawl.brokenLinks.append(broken.value(0).toString());

    QSqlQuery problems(database());
    problems.setForwardOnly(true);
    problems.prepare(QStringLiteral("SELECT url, found_on, status, reason, kind FROM problems "
                                    "WHERE run = ? ORDER BY position"));
    problems.addBindValue(id);
    if (!problems.exec())
        return failure(StoreError::Unreadable, QStringLiteral("cannot read the stored problems"),
                       problems.lastError().text());
    // Problems come back in position order, with the kind restored through kindFrom.
    while (problems.next()) {
        crawl.problems.append({problems.value(0).toString(), problems.value(1).toString(),
                               problems.value(2).toInt(), problems.value(3).toString(),
                               kindFrom(problems.value(4))});
    }
    return crawl;
}

} // namespace qm::history
