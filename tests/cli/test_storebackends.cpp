// The crawl store on both back ends, an SQLite file and a PostgreSQL server, from one table of
// cases: layout updates, a newer layout, crawls written at once by separate programs, and a
// store lost in the middle of a run.
#include "core/history/auditfixture.h"
#include "support/clirunner.h"
#include "support/firststorelayout.h"
#include "support/loopbackserver.h"
#include "support/pgcluster.h"

#include "history/auditbrowse.h"
#include "history/auditstore.h"
#include "history/crawlstore.h"
#include "history/storeaddress.h"
#include "history/storedialect.h"
#include "history/storeschema.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using qm::history::CrawlStore;
using qm::history::StoreBackend;
using qm::history::StoreDialect;
using qm::testing::CliRun;
using qm::testing::LoopbackServer;
using qm::testing::PgCluster;
using qm::testing::runCli;
using qm::testing::ScriptedReply;

Q_DECLARE_METATYPE(StoreBackend)

namespace {

QJsonObject jsonOf(const CliRun &run)
{
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

// A plain connection beside the program's, as another program (or an administrator) would
// open the store.
class RawConnection
{
public:
    RawConnection(StoreBackend backend, const QString &location)
        : m_name(QStringLiteral("raw-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(StoreDialect(backend).driverName(), m_name);
        if (backend == StoreBackend::Server) {
            const auto address = qm::history::parseServerAddress(location);
            db.setHostName(address->host);
            db.setPort(address->port);
            db.setUserName(address->user);
            db.setDatabaseName(address->database);
        } else {
            db.setDatabaseName(location);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
        }
        db.open();
    }
    ~RawConnection()
    {
        database().close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }
    QVariant value(const QString &sql) const
    {
        QSqlQuery query(database());
        if (!query.exec(sql) || !query.next())
            return {};
        return query.value(0);
    }
    bool exec(const QString &sql, QString *error = nullptr) const
    {
        QSqlQuery query(database());
        const bool done = query.exec(sql);
        if (!done && error)
            *error = query.lastError().text();
        return done;
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

// A site of pages /p1.html ... /pN.html, each linking eight further ones, every answer held
// up a little so that runs overlap and batches come one after another.
void serveTree(LoopbackServer &server, const QString &title, int pages, int delayMs)
{
    server.setFallback([=](const std::string &path, ScriptedReply &reply) {
        const QString p = QString::fromStdString(path);
        const int index = p == u"/" ? 0 : p.mid(2).section(u'.', 0, 0).toInt();
        if (index < 0 || index > pages)
            return false;
        QByteArray body = "<html><head><title>" + title.toUtf8() + ' ' + QByteArray::number(index) +
                          "</title></head><body>";
        for (int next = index * 8 + 1; next <= std::min(pages, index * 8 + 8); ++next)
            body += "<a href=\"p" + QByteArray::number(next) + ".html\">next</a>";
        body += "</body></html>";
        reply = ScriptedReply::html(body);
        reply.delayMs = delayMs;
        return true;
    });
}

QStringList siteArguments(const QString &store, const QString &address)
{
    return {QStringLiteral("site"),
            QStringLiteral("--json"),
            QStringLiteral("--db"),
            store,
            QStringLiteral("--parallel"),
            QStringLiteral("1"),
            address};
}

} // namespace

class TestStoreBackends : public QObject
{
    Q_OBJECT

    PgCluster m_cluster; // one per test program: started by the first server case
    QTemporaryDir m_dir;
    int m_stores = 0;

    // A new, empty store on the back end: a file, or a database of its own on the cluster.
    QString freshStore(StoreBackend backend)
    {
        const QString name = QStringLiteral("store%1").arg(++m_stores);
        if (backend == StoreBackend::File)
            return m_dir.filePath(name + QStringLiteral(".sqlite"));
        return m_cluster.createDatabase(name);
    }

    void backends()
    {
        QTest::addColumn<StoreBackend>("backend");
        QTest::newRow("file") << StoreBackend::File;
        QTest::newRow("server") << StoreBackend::Server;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init()
    {
        if (QTest::currentDataTag() && QByteArray(QTest::currentDataTag()) == "server")
            QM_REQUIRE_CLUSTER(m_cluster);
    }

    void anOldLayoutIsBroughtUpToDate_data() { backends(); }
    void anOldLayoutIsBroughtUpToDate()
    {
        QFETCH(StoreBackend, backend);
        const QString location = freshStore(backend);
        QVERIFY(!location.isEmpty());
        const StoreDialect dialect(backend);
        {
            // The first layout, in the words each back end takes, with one run in it.
            RawConnection raw(backend, location);
            QStringList statements = qm::testing::firstStoreLayout();
            for (QString &statement : statements)
                statement = dialect.layout(statement);
            statements += QStringList{
                u"INSERT INTO crawl_runs (address, mode, started, ended, finished, outcome,"
                " page_count, row_count) VALUES ('http://old/', 'classic',"
                " '2026-03-01T10:00:00.000Z', '2026-03-01T10:05:00.000Z', 1, 'finished', 1, 2)"_qs,
                u"INSERT INTO crawl_rows VALUES (1, 0, 'Title', 'Old home', 'http://old/')"_qs,
                u"INSERT INTO crawl_rows VALUES (1, 1, 'description', 'kept', 'http://old/')"_qs,
            };
            statements += dialect.recordVersion(1);
            for (const QString &statement : std::as_const(statements)) {
                QString error;
                QVERIFY2(raw.exec(statement, &error), qPrintable(statement + u' ' + error));
            }
        }
        CrawlStore store;
        const auto opened = store.open(location);
        QVERIFY2(opened, qPrintable(opened.errorText()));
        const auto old = store.load(1);
        QVERIFY2(old, qPrintable(old.errorText()));
        QCOMPARE(old->run.address, u"http://old/"_qs);
        QCOMPARE(old->rows.size(), 2);
        QCOMPARE(old->rows.at(1).content, u"kept"_qs);

        // The new run is numbered by the store after the old one, and keeps what later
        // layouts added: a problem's kind, a stop reason, 64-bit numbers.
        const qint64 run =
            store.beginRun({u"http://new/"_qs, u"standard"_qs, u"{}"_qs, {}}).value();
        QCOMPARE(run, 2);
        const qm::site::SiteProblem refused{u"http://new/x"_qs, u"http://new/"_qs, 0,
                                            u"connection refused"_qs, qm::web::kConnectionFailed};
        QVERIFY(store.appendBatch(run, {{}, {}, {refused}, 5'000'000'000}));
        QVERIFY(store.finishRun(run, u"stopped"_qs, QDateTime::currentDateTimeUtc(), 5'000'000'000,
                                u"SIGTERM"_qs));
        const auto stored = store.load(run);
        QCOMPARE(stored->problems.constFirst().error, qm::web::kConnectionFailed);
        QCOMPARE(stored->run.stopReason, u"SIGTERM"_qs);
        QCOMPARE(stored->run.pages, 5'000'000'000);
        RawConnection raw(backend, location);
        QCOMPARE(dialect.readVersion(raw.database()), qm::history::kSchemaVersion);
    }

    void aNewerLayoutIsRefused_data() { backends(); }
    void aNewerLayoutIsRefused()
    {
        QFETCH(StoreBackend, backend);
        const QString location = freshStore(backend);
        {
            CrawlStore store;
            QVERIFY(store.open(location));
        }
        const int newer = qm::history::kSchemaVersion + 1;
        {
            RawConnection raw(backend, location);
            for (const QString &statement : StoreDialect(backend).recordVersion(newer))
                if (!statement.startsWith(u"CREATE"))
                    QVERIFY2(raw.exec(statement), qPrintable(statement));
        }
        CrawlStore store;
        const auto opened = store.open(location);
        QVERIFY(!opened);
        QCOMPARE(opened.failure().kind, qm::history::StoreError::NewerLayout);
        QVERIFY2(opened.errorText().contains(u"newer version"_qs), qPrintable(opened.errorText()));
        // Left as it was, for the newer program.
        RawConnection raw(backend, location);
        QCOMPARE(StoreDialect(backend).readVersion(raw.database()), newer);
        // The command line says so and fails.
        const CliRun listed = runCli({u"crawls"_qs, u"--db"_qs, location});
        QCOMPARE(listed.exitCode, 1);
        QVERIFY2(listed.err.contains(u"newer version"_qs), qPrintable(listed.err));
    }

    // Three programs crawl at once into one store: two sites, and the first site twice. Each
    // run gets its own number and keeps its own rows and counts, and every command reads them.
    void crawlsWrittenAtOnceKeepTheirOwnRows_data() { backends(); }
    void crawlsWrittenAtOnceKeepTheirOwnRows()
    {
        QFETCH(StoreBackend, backend);
        const QString location = freshStore(backend);
        LoopbackServer first;
        LoopbackServer second;
        serveTree(first, QStringLiteral("First"), 12, 30);
        serveTree(second, QStringLiteral("Second"), 20, 20);
        const QStringList sites{first.url(u"/"_qs), second.url(u"/"_qs), first.url(u"/"_qs)};

        std::vector<std::unique_ptr<QProcess>> crawls;
        for (const QString &site : sites) {
            auto &process = crawls.emplace_back(std::make_unique<QProcess>());
            process->start(QStringLiteral(QUILLOMAT_CLI), siteArguments(location, site));
            QVERIFY(process->waitForStarted());
        }
        QList<QJsonObject> results;
        for (auto &process : crawls) {
            QVERIFY(process->waitForFinished(120000));
            const QString err = QString::fromUtf8(process->readAllStandardError());
            QCOMPARE(process->exitCode(), 0);
            QVERIFY2(!err.contains(u"not stored"_qs), qPrintable(err));
            results.append(QJsonDocument::fromJson(process->readAllStandardOutput()).object());
            QVERIFY(!results.last().contains(u"storeError"_qs));
        }
        QSet<qint64> numbers;
        for (const QJsonObject &result : std::as_const(results))
            numbers.insert(result.value(u"run"_qs).toInteger());
        QCOMPARE(numbers.size(), 3);

        const CliRun listed = runCli({u"crawls"_qs, u"--db"_qs, location, u"--json"_qs});
        QCOMPARE(listed.exitCode, 0);
        const QJsonArray runs = jsonOf(listed).value(u"runs"_qs).toArray();
        QCOMPARE(runs.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QJsonObject &result = results.at(i);
            const qint64 number = result.value(u"run"_qs).toInteger();
            const auto run = std::find_if(runs.begin(), runs.end(), [&](const QJsonValue &value) {
                return value.toObject().value(u"id"_qs).toInteger() == number;
            });
            QVERIFY(run != runs.end());
            const QJsonObject stored = run->toObject();
            QCOMPARE(stored.value(u"address"_qs).toString(), sites.at(i));
            QVERIFY(stored.value(u"finished"_qs).toBool());
            QCOMPARE(stored.value(u"pages"_qs).toInt(), i == 1 ? 21 : 13); // with the home page
            const QJsonArray expectedRows = result.value(u"rows"_qs).toArray();
            QCOMPARE(stored.value(u"rows"_qs).toInt(), expectedRows.size());

            // The stored rows are this run's, in its order, none from the run beside it.
            const CliRun rows = runCli(
                {u"crawl-rows"_qs, QString::number(number), u"--db"_qs, location, u"--json"_qs});
            QCOMPARE(rows.exitCode, 0);
            QCOMPARE(jsonOf(rows).value(u"rows"_qs).toArray(), expectedRows);
        }
        // The same site twice: nothing changed between the two runs.
        const CliRun compared =
            runCli({u"compare"_qs, QString::number(results.at(0).value(u"run"_qs).toInteger()),
                    QString::number(results.at(2).value(u"run"_qs).toInteger()), u"--db"_qs,
                    location, u"--json"_qs});
        QCOMPARE(compared.exitCode, 0);
        QVERIFY2(jsonOf(compared).value(u"changes"_qs).toArray().isEmpty(),
                 qPrintable(compared.out));
    }

    // The store goes away in the middle of a run (the server ends the connection; another
    // program holds the file's lock): the crawl goes on to its end, the failure is said, the
    // batches written before stay, and the run stays unfinished.
    void aStoreLostMidRunLeavesItUnfinished_data() { backends(); }
    void aStoreLostMidRunLeavesItUnfinished()
    {
        QFETCH(StoreBackend, backend);
        const QString location = freshStore(backend);
        LoopbackServer site;
        constexpr int kPages = 40;
        serveTree(site, QStringLiteral("Slow"), kPages, 100);
        QProcess crawl;
        crawl.start(QStringLiteral(QUILLOMAT_CLI), siteArguments(location, site.url(u"/"_qs)));
        QVERIFY(crawl.waitForStarted());

        RawConnection raw(backend, location);
        qint64 rowsBefore = 0;
        QElapsedTimer waited;
        waited.start();
        while (rowsBefore < 6 && waited.elapsed() < 60000) {
            QTest::qWait(100);
            rowsBefore = raw.value(u"SELECT MAX(row_count) FROM crawl_runs"_qs).toLongLong();
        }
        QVERIFY2(rowsBefore >= 6, "the run never stored its first batches");
        QCOMPARE(crawl.state(), QProcess::Running);
        QString error;
        if (backend == StoreBackend::Server) {
            QVERIFY2(raw.exec(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                              "application_name = 'quillomat'"_qs,
                              &error),
                     qPrintable(error));
        } else {
            QVERIFY2(raw.exec(u"BEGIN EXCLUSIVE"_qs, &error), qPrintable(error));
        }
        QVERIFY(crawl.waitForFinished(120000));
        if (backend == StoreBackend::File)
            raw.exec(u"ROLLBACK"_qs);
        const QString err = QString::fromUtf8(crawl.readAllStandardError());
        QCOMPARE(crawl.exitCode(), 0);
        QVERIFY2(err.contains(u"site: the run is not stored:"_qs), qPrintable(err));
        const QJsonObject result = QJsonDocument::fromJson(crawl.readAllStandardOutput()).object();
        QVERIFY(result.contains(u"storeError"_qs));
        // The crawl itself went on to the last page.
        const QJsonArray allRows = result.value(u"rows"_qs).toArray();
        QVERIFY(!allRows.isEmpty());
        const QString last = site.url(QStringLiteral("/p%1.html").arg(kPages));
        QVERIFY(std::any_of(allRows.begin(), allRows.end(), [&](const QJsonValue &row) {
            return row.toObject().value(u"url"_qs).toString() == last;
        }));

        const CliRun listed = runCli({u"crawls"_qs, u"--db"_qs, location, u"--json"_qs});
        QCOMPARE(listed.exitCode, 0);
        const QJsonObject run = jsonOf(listed).value(u"runs"_qs).toArray().at(0).toObject();
        QVERIFY(!run.value(u"finished"_qs).toBool());
        const qint64 stored = run.value(u"rows"_qs).toInteger();
        QVERIFY(stored >= rowsBefore);
        QVERIFY(stored < allRows.size());
        const CliRun rows = runCli({u"crawl-rows"_qs, u"1"_qs, u"--db"_qs, location, u"--json"_qs});
        QCOMPARE(jsonOf(rows).value(u"rows"_qs).toArray().size(), stored);
    }

    // An audit's site-wide issues are worked out in SQL: the server finds exactly what the file
    // finds (JSON arrays, redirects, hreflang, duplicates), and the audit tabs' slices (a filter,
    // a sort, the issue counts) read alike.
    void anAuditReadsAlikeOnBothBackEnds()
    {
        QM_REQUIRE_CLUSTER(m_cluster);
        LoopbackServer site;
        qm::testing::serveAuditSite(site);
        QList<QJsonValue> issues;
        QList<QList<QVariantList>> slices;
        QList<QList<qm::history::IssueCount>> counts;
        for (const StoreBackend backend : {StoreBackend::File, StoreBackend::Server}) {
            const QString location = freshStore(backend);
            const CliRun audited =
                runCli({u"audit"_qs, u"--json"_qs, u"--db"_qs, location, site.url(u"/"_qs)});
            QCOMPARE(audited.exitCode, 0);
            QVERIFY2(!audited.err.contains(u"not stored"_qs), qPrintable(audited.err));
            issues.append(jsonOf(audited).value(u"issues"_qs));

            CrawlStore store;
            QVERIFY(store.open(location));
            qm::history::AuditStore audit(store);
            qm::history::AuditPageQuery pages(audit.database(), 1);
            pages.setFilter(u"PAGE"_qs);
            pages.setSort(qm::history::PageColumn::Title, Qt::DescendingOrder);
            const auto slice = pages.rows(0, 50);
            QVERIFY2(slice, qPrintable(slice.errorText()));
            slices.append(slice.value());
            const auto issueCounts = qm::history::issueCounts(audit.database(), 1);
            QVERIFY2(issueCounts, qPrintable(issueCounts.errorText()));
            counts.append(issueCounts.value());
        }
        QVERIFY(issues.at(0).toArray().size() > 10);
        QCOMPARE(issues.at(1), issues.at(0));
        QVERIFY(!slices.at(0).isEmpty());
        QCOMPARE(slices.at(1).size(), slices.at(0).size());
        for (int i = 0; i < slices.at(0).size(); ++i) // the address, then the title
            QCOMPARE(slices.at(1).at(i).mid(0, 4), slices.at(0).at(i).mid(0, 4));
        QCOMPARE(counts.at(1).size(), counts.at(0).size());
        for (int i = 0; i < counts.at(0).size(); ++i) {
            QCOMPARE(counts.at(1).at(i).issue, counts.at(0).at(i).issue);
            QCOMPARE(counts.at(1).at(i).count, counts.at(0).at(i).count);
        }
    }

    // A password never comes from the address: it would show in the process list and in
    // the shell's history.
    void passwordsInTheAddressAreRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("taken");
        QTest::newRow("user and host") << u"postgresql://team@db.example:5433/crawls"_qs << true;
        QTest::newRow("nothing but the scheme") << u"postgresql://"_qs << true;
        QTest::newRow("short scheme, options") << u"postgres:///crawls?sslmode=require"_qs << true;
        QTest::newRow("password") << u"postgresql://team:secret@db.example/crawls"_qs << false;
        QTest::newRow("empty password") << u"postgresql://team:@db.example/crawls"_qs << false;
        QTest::newRow("password option") << u"postgresql://db.example/c?password=x"_qs << false;
        QTest::newRow("option that rewrites the list")
            << u"postgresql://db.example/c?sslmode=a%20host=evil"_qs << false;
    }
    void passwordsInTheAddressAreRefused()
    {
        QFETCH(QString, address);
        QFETCH(bool, taken);
        const auto parsed = qm::history::parseServerAddress(address);
        QCOMPARE(parsed.ok(), taken);
        if (!taken && address.contains(u"secret"_qs)) {
            QVERIFY(!parsed.errorText().contains(u"secret"_qs));
            QVERIFY2(parsed.errorText().contains(u".pgpass"_qs), qPrintable(parsed.errorText()));
            const CliRun listed = runCli({u"crawls"_qs, u"--db"_qs, address});
            QCOMPARE(listed.exitCode, 1);
            QVERIFY2(listed.err.contains(u".pgpass"_qs), qPrintable(listed.err));
        }
    }
};

QTEST_GUILESS_MAIN(TestStoreBackends)
#include "test_storebackends.moc"
