#include "history/crawlstore.h"
#include "history/storeschema.h"
#include "support/firststorelayout.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using qm::history::CrawlRun;
using qm::history::CrawlStore;
using qm::history::RunBatch;
using qm::history::RunStart;
using qm::site::SiteProblem;
using qm::site::SiteRow;

namespace {

// A plain connection beside the store's, as another program would open the file.
class RawConnection
{
public:
    // The connection name comes from the object's address, so RawConnections alive at the same
    // time register under distinct names in Qt's global connection list. The result of open() is
    // not checked; a failed open only shows later as failed queries.
    explicit RawConnection(const QString &path)
        : m_name(QStringLiteral("raw-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // A busy timeout of 100 ms makes this connection give up quickly when the store holds a
        // lock, instead of waiting.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
        db.open();
    }
    ~RawConnection()
    {
        // The handle is fetched with open set to false, so destruction never reopens a connection
        // that is already closed; removal follows the close.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }
    // Runs one statement and returns the first column of its first row, or an invalid QVariant
    // when the statement fails or yields no rows.
    QVariant value(const QString &sql) const
    {
        QSqlQuery query(database());
        if (!query.exec(sql) || !query.next())
            return {};
        return query.value(0);
    }
    // Only success is reported; any rows the statement yields are ignored.
    bool exec(const QString &sql) const
    {
        QSqlQuery query(database());
        return query.exec(sql);
    }

private:
    QString m_name;
};

// Every start shares the same mode, settings and start time, so a test can compare a stored start
// time against startOf called with any address.
RunStart startOf(const QString &address)
{
    return {address, QStringLiteral("classic"), QStringLiteral("{\"parallel\":4}"),
            QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC)};
}

// Two rows of the home page; with the three rows of kSecondBatch they make the five rows the run
// record is expected to count.
const qm::site::SiteRows kFirstBatch{
    {QStringLiteral("Title"), QStringLiteral("Home"), QStringLiteral("http://site/")},
    {QStringLiteral("description"), QStringLiteral("root"), QStringLiteral("http://site/")},
};
// A separator row, a value holding a tab and a newline, and a row with an empty name, each of
// which must come back from the store unchanged.
const qm::site::SiteRows kSecondBatch{
    SiteRow::separator(QStringLiteral("Second Level")),
    {QStringLiteral("Title"), QStringLiteral("A\tpage with\nodd text"),
     QStringLiteral("http://site/a.html")},
    {QString(), QStringLiteral("empty name is kept"), QStringLiteral("http://site/a.html")},
};

} // namespace

class TestCrawlStore : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations, so default paths and written data stay
    // away from the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The expected folder is taken while the application name is the desktop program's; the name
    // is then switched, so defaultPath must not follow the current application name.
    void defaultPathIsInTheUsersDataFolder()
    {
        // Whatever program asks, the desktop program's folder.
        QCoreApplication::setApplicationName(QStringLiteral("Quillomat"));
        const QString desktopFolder =
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QCoreApplication::setApplicationName(QStringLiteral("quillomat-cli"));
        QCOMPARE(CrawlStore::defaultPath(), desktopFolder + QStringLiteral("/crawls.sqlite"));
    }

    // Both a path whose folders do not exist yet and a zero-byte file must open as a fresh, empty
    // store.
    void schemaIsMadeFromNothing_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("no file") << false;
        QTest::newRow("empty file") << true;
    }
    void schemaIsMadeFromNothing()
    {
        QFETCH(bool, fileExists);
        QTemporaryDir dir;
        // The nested folders mean that in the no file row open() must create the parent folders as
        // well.
        const QString path = dir.filePath(QStringLiteral("sub/folder/crawls.sqlite"));
        if (fileExists) {
            QDir().mkpath(dir.filePath(QStringLiteral("sub/folder")));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        {
            // The store lives in its own scope, so it is destroyed and its connection closed
            // before the raw connection inspects the file.
            CrawlStore store;
            const auto opened = store.open(path);
            QVERIFY2(opened, qPrintable(opened.errorText()));
            QVERIFY(store.runs().value().isEmpty());
        }
        RawConnection raw(path);
        // The file must carry the current schema version in user_version and use write-ahead
        // logging.
        QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(),
                 qm::history::kSchemaVersion);
        QCOMPARE(raw.value(QStringLiteral("PRAGMA journal_mode")).toString(), u"wal"_qs);
        // Each of the four tables must appear exactly once in sqlite_master.
        for (const char *table : {"crawl_runs", "crawl_rows", "broken_links", "problems"}) {
            QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE "
                                              "type = 'table' AND name = '%1'")
                                   .arg(QLatin1String(table)))
                         .toInt(),
                     1);
        }
        // A second opening finds the layout in place and changes nothing.
        CrawlStore again;
        // Opening a file that already has the current layout must still succeed.
        const auto reopened = again.open(path);
        QVERIFY2(reopened, qPrintable(reopened.errorText()));
    }

    // Two runs are written in turn, so the test can check that batches land only under their own
    // run id and keep their order across appends.
    void batchesAreWrittenInOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("crawls.sqlite"));
        CrawlStore store;
        QVERIFY(store.open(path));
        // The other address is begun first, and the test expects runs() to list it first.
        const qint64 other = store.beginRun(startOf(QStringLiteral("http://other/"))).value();
        const qint64 run = store.beginRun(startOf(QStringLiteral("http://site/"))).value();
        QVERIFY(run > 0 && other > 0 && run != other);

        QVERIFY(store.appendBatch(run, {kFirstBatch, {}, {}, 1}));
        QVERIFY(store.appendBatch(other, {kFirstBatch, {}, {}, 1}));
        const SiteProblem problem{QStringLiteral("http://site/gone.html"),
                                  QStringLiteral("http://site/a.html"), 404,
                                  QStringLiteral("404 Not Found")};
        // The second batch for this run brings three rows, one broken link and one problem.
        QVERIFY(store.appendBatch(
            run, {kSecondBatch, {QStringLiteral("http://site/gone.html")}, {problem}, 2}));
        const QDateTime ended(QDate(2026, 3, 1), QTime(10, 5), Qt::UTC);
        // The last argument becomes record.pages. The row, broken and problem counts are instead
        // expected to add up from the batches: 2 + 3 rows give 5.
        QVERIFY(store.finishRun(run, QStringLiteral("finished"), ended, 3));

        const auto stored = store.load(run);
        QVERIFY(stored);
        // The rows of both batches of this run come back joined in append order, with none from
        // the other run.
        QCOMPARE(stored->rows, kFirstBatch + kSecondBatch);
        QCOMPARE(stored->brokenLinks, QStringList{QStringLiteral("http://site/gone.html")});
        QCOMPARE(stored->problems, QList<SiteProblem>{problem});
        const CrawlRun &record = stored->run;
        QCOMPARE(record.address, u"http://site/"_qs);
        QCOMPARE(record.mode, u"classic"_qs);
        QCOMPARE(record.settings, u"{\"parallel\":4}"_qs);
        QCOMPARE(record.started, startOf(QString()).started);
        QCOMPARE(record.ended, ended);
        QVERIFY(record.finished);
        QCOMPARE(record.outcome, u"finished"_qs);
        QCOMPARE(record.pages, 3);
        QCOMPARE(record.rows, 5);
        QCOMPARE(record.broken, 1);
        QCOMPARE(record.problems, 1);

        // The other run is never finished, yet it is still listed, with its two rows counted.
        const QList<CrawlRun> runs = store.runs().value();
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs.at(0).id, other);
        QVERIFY(!runs.at(0).finished);
        QCOMPARE(runs.at(0).rows, 2);
        // An id larger than both existing ids belongs to neither run, so load must fail with
        // NoSuchRun.
        const auto missing = store.load(run + other + 10);
        QVERIFY(!missing);
        QCOMPARE(missing.kind(), qm::history::StoreError::NoSuchRun);
    }

    // The kind of each problem is kept beside its reason; a problem without one is unknown.
    void problemKindsAreKept()
    {
        QTemporaryDir dir;
        CrawlStore store;
        QVERIFY(store.open(dir.filePath(QStringLiteral("crawls.sqlite"))));
        const qint64 run = store.beginRun(startOf(QStringLiteral("http://site/"))).value();
        // One problem per kind. The third uses kNoError, the same kind an old problem without a
        // kind reads back as.
        const QList<SiteProblem> problems{
            {u"http://site/slow"_qs, u"http://site/"_qs, 0, u"timed out"_qs, qm::web::kTimedOut},
            {u"http://site/gone"_qs, u"http://site/"_qs, 404, u"404 Not Found"_qs,
             qm::web::kHttpErrorStatus},
            {u"http://site/old"_qs, u"http://site/"_qs, 0, u"failed"_qs, qm::web::kNoError},
        };
        QVERIFY(store.appendBatch(run, {{}, {}, problems, 1}));
        const auto stored = store.load(run);
        QVERIFY(stored);
        QCOMPARE(stored->problems, problems);
        // The kinds are also pulled out and compared on their own, in order.
        QList<qm::web::FetchError> kinds;
        for (const SiteProblem &problem : stored->problems)
            kinds.append(problem.error);
        QCOMPARE(kinds, (QList<qm::web::FetchError>{qm::web::kTimedOut, qm::web::kHttpErrorStatus,
                                                    qm::web::kNoError}));
    }

    // A file of the first layout, as the program wrote it before problems kept their kind, is
    // brought up to date in place: what it held reads as before, and new runs keep the kind.
    void aFileOfTheFirstLayoutIsMigrated()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.sqlite"));
        {
            RawConnection raw(path);
            // After the support helper's first-layout statements come one run with id 7 and one
            // problem row of six values. user_version 1 marks the file as that layout.
            const QStringList firstLayout =
                qm::testing::firstStoreLayout() +
                QStringList{
                    u"INSERT INTO crawl_runs (id, address, mode, started, ended, finished, outcome,"
                    " page_count, problem_count) VALUES (7, 'http://site/', 'classic',"
                    " '2026-03-01T10:00:00.000Z', '2026-03-01T10:05:00.000Z', 1, 'finished', 2, 1)"_qs,
                    u"INSERT INTO problems VALUES (7, 0, 'http://site/x', 'http://site/', 0,"
                    " 'connection refused')"_qs,
                    u"PRAGMA user_version = 1"_qs,
                };
            // Each statement is checked alone, so a failure names the statement that failed.
            for (const QString &statement : firstLayout)
                QVERIFY2(raw.exec(statement), qPrintable(statement));
        }
        CrawlStore store;
        const auto opened = store.open(path);
        QVERIFY2(opened, qPrintable(opened.errorText()));
        // The run planted with id 7 must still load after the store upgrades the file.
        const auto old = store.load(7);
        QVERIFY(old);
        QCOMPARE(old->run.outcome, u"finished"_qs);
        QCOMPARE(old->problems.size(), 1);
        const SiteProblem &oldProblem = old->problems.constFirst();
        QCOMPARE(oldProblem, (SiteProblem{u"http://site/x"_qs, u"http://site/"_qs, 0,
                                          u"connection refused"_qs}));
        // A problem stored without a kind reads back as kNoError.
        QCOMPARE(oldProblem.error, qm::web::kNoError);

        // A run begun after the upgrade must keep the kind of its problems.
        const qint64 run = store.beginRun(startOf(QStringLiteral("http://site/"))).value();
        const SiteProblem refused{u"http://site/y"_qs, u"http://site/"_qs, 0,
                                  u"connection refused"_qs, qm::web::kConnectionFailed};
        QVERIFY(store.appendBatch(run, {{}, {}, {refused}, 1}));
        QCOMPARE(store.load(run)->problems.constFirst().error, qm::web::kConnectionFailed);
        // A run stored before stop reasons were kept has none; a new stopped run keeps its own.
        QVERIFY(old->run.stopReason.isEmpty());
        // The fifth argument of finishRun is the stop reason, which run(id) reads back.
        QVERIFY(
            store.finishRun(run, u"stopped"_qs, QDateTime::currentDateTimeUtc(), 1, u"SIGTERM"_qs));
        QCOMPARE(store.run(run)->stopReason, u"SIGTERM"_qs);
        // Opening must have raised the file's user_version to the current schema version.
        RawConnection raw(path);
        QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(),
                 qm::history::kSchemaVersion);
    }

    // Nothing ended this run, so after reopening it must still show as running with no end time,
    // while its appended batch survives.
    void anUnendedRunKeepsItsBatches()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("crawls.sqlite"));
        // Declared outside the scope so the id outlives the first store.
        qint64 run = 0;
        {
            CrawlStore store;
            QVERIFY(store.open(path));
            run = store.beginRun(startOf(QStringLiteral("http://site/"))).value();
            QVERIFY(store.appendBatch(run, {kFirstBatch, {}, {}, 1}));
        } // closed without an end, as after a crash
        CrawlStore reopened;
        QVERIFY(reopened.open(path));
        const auto stored = reopened.load(run);
        QVERIFY(stored);
        QVERIFY(!stored->run.finished);
        QVERIFY(!stored->run.ended.isValid());
        QCOMPARE(stored->run.outcome, u"running"_qs);
        QCOMPARE(stored->rows, kFirstBatch);
    }

    // Three files the store must refuse: bytes that are no SQLite file at all, the SQLite magic
    // string followed by 100 bytes of 0xff, and a real database whose user_version is one past the
    // current version.
    void unusableFilesAreRefusedAndLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("kind"); // -1: any failure but a newer layout
        QByteArray garbage(8192, 'x');
        QTest::newRow("not a database") << garbage << u"not a database"_qs << -1;
        QByteArray header("SQLite format 3");
        header.append('\0');
        header.append(QByteArray(100, '\xff'));
        QTest::newRow("torn header") << header << u"crawl store"_qs << -1;
        // Empty content marks this row to be built with a raw connection instead of written as
        // bytes.
        QTest::newRow("newer version")
            << QByteArray() << u"newer version"_qs << int(qm::history::StoreError::NewerLayout);
    }
    void unusableFilesAreRefusedAndLeftAlone()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("crawls.sqlite"));
        // An unknown table and a user_version one higher than kSchemaVersion make the newer-layout
        // file.
        if (content.isEmpty()) {
            RawConnection raw(path);
            QVERIFY(raw.exec(QStringLiteral("CREATE TABLE later (x)")));
            QVERIFY(raw.exec(
                QStringLiteral("PRAGMA user_version = %1").arg(qm::history::kSchemaVersion + 1)));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // The file's bytes are captured before the store touches it, so the end of the test can
        // show that the refused open changed nothing.
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        CrawlStore store;
        const auto opened = store.open(path);
        QVERIFY(!opened);
        QVERIFY2(opened.errorText().contains(reason), qPrintable(opened.errorText()));
        // A kind of -1 accepts any kind but NewerLayout, so a damaged file is never reported as a
        // newer layout.
        if (kind >= 0)
            QCOMPARE(int(opened.kind()), kind);
        else
            QVERIFY(opened.kind() != qm::history::StoreError::NewerLayout);
        // After a refused open the store stays closed, and beginRun fails with NotOpen without
        // touching the file.
        QVERIFY(!store.isOpen());
        const auto begun = store.beginRun(startOf(QStringLiteral("http://site/")));
        QVERIFY(!begun);
        QCOMPARE(begun.kind(), qm::history::StoreError::NotOpen);
        QVERIFY(!store.appendBatch(1, {kFirstBatch, {}, {}, 1}));

        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // The file must be byte for byte what it was before the open.
        QCOMPARE(after.readAll(), bytes);
    }

    // The raw connection takes an exclusive lock on the file. The store's write must then fail
    // with WriteFailed and a text naming the lock, and must work again once the lock is released.
    void aLockedFileFailsTheWriteNotTheProgram()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("crawls.sqlite"));
        CrawlStore store;
        QVERIFY(store.open(path));
        const qint64 run = store.beginRun(startOf(QStringLiteral("http://site/"))).value();
        QVERIFY(run > 0);

        RawConnection holder(path);
        QVERIFY(holder.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // A write inside the exclusive transaction; it is rolled back at the end, so the store's
        // run stays in place.
        QVERIFY(holder.exec(QStringLiteral("DELETE FROM problems")));
        const auto refused = store.appendBatch(run, {kFirstBatch, {}, {}, 1});
        QVERIFY(!refused);
        QCOMPARE(refused.kind(), qm::history::StoreError::WriteFailed);
        QVERIFY2(refused.errorText().contains(u"locked"_qs), qPrintable(refused.errorText()));
        // beginRun is refused as well while the lock holds.
        QVERIFY(!store.beginRun(startOf(QStringLiteral("http://site/"))));
        QVERIFY(holder.exec(QStringLiteral("ROLLBACK")));

        // Once the other program lets go, writing goes on.
        const auto written = store.appendBatch(run, {kFirstBatch, {}, {}, 1});
        QVERIFY2(written, qPrintable(written.errorText()));
        // The refused batch left nothing behind, so only the batch written after the rollback is
        // stored.
        QCOMPARE(store.load(run)->rows, kFirstBatch);
    }
};

// Runs the slots with a console application object and no GUI.
QTEST_GUILESS_MAIN(TestCrawlStore)
#include "test_crawlstore.moc"
