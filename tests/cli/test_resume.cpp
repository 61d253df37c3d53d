/*
 * Checks --resume of stored crawls. A crawl runs as a child process and is killed or terminated
 * once its SQLite store reports enough pages done. It is then resumed through the command line,
 * and its tables are compared row by row with an uninterrupted run of the same command. The
 * loopback server's request log shows which pages were fetched twice. initTestCase builds the site
 * and three stores for the refusal rows: a finished standard run, a classic run, and a copy of the
 * finished run altered to look unfinished with no saved queue.
 */
#include "support/clirunner.h"
#include "support/loopbackserver.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using qm::testing::CliRun;
using qm::testing::LoopbackServer;
using qm::testing::runCli;
using qm::testing::ScriptedReply;

namespace {

// A site of three levels: five sections of four pages each, every page slow enough for a
// kill to land mid-crawl; shared titles, a missing page and an off-site link give the audit
// facts and issues to compare.
void serveSite(LoopbackServer &server)
{
    // Each page carries the title in title and h1, one link per entry of to, and one off-site
    // link; the 40 ms delay per reply leaves time to stop the crawl between pages.
    const auto page = [&server](const QString &path, const QString &title, const QStringList &to) {
        QString body = u"<!doctype html><html><head><title>"_qs + title +
                       u"</title></head><body><h1>"_qs + title + u"</h1>"_qs;
        for (const QString &link : to)
            body += u"<a href=\""_qs + link + u"\">"_qs + link + u"</a> "_qs;
        body += u"<a href=\"http://elsewhere.invalid/\">away</a></body></html>"_qs;
        ScriptedReply reply = ScriptedReply::html(body.toUtf8());
        reply.delayMs = 40;
        server.route(path, reply);
    };
    QStringList sections;
    // The site holds 26 pages in all: home, five sections and twenty children; home links to the
    // sections, and each section links to its four children and home.
    for (int s = 1; s <= 5; ++s) {
        const QString section = u"/s%1"_qs.arg(s);
        sections.append(section);
        QStringList children;
        for (int p = 1; p <= 4; ++p) {
            const QString child = section + u"/p%1"_qs.arg(p);
            children.append(child);
            // Every page links home, to its section and to the next section's first page.
            page(child, p % 2 ? u"Shared title"_qs : u"Page %1 of %2"_qs.arg(p).arg(s),
                 {u"/"_qs, section, u"/s%1/p1"_qs.arg(s % 5 + 1), u"/gone"_qs});
        }
        page(section, u"Section %1"_qs.arg(s), children + QStringList{u"/"_qs});
    }
    page(u"/"_qs, u"Home"_qs, sections);
    // Every child links to /gone, which answers 404, so the runs record broken links.
    server.routeHtml(u"/gone"_qs, "<html><title>404 Not Found</title></html>", 404);
}

QSqlDatabase openDb(const QString &path, const QString &name)
{
    // Each connection gets its own name so several stores can be open at once; callers remove it
    // by that name after their QSqlDatabase copies are out of scope.
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, name);
    db.setDatabaseName(path);
    if (!db.open())
        qFatal("cannot open %s", qPrintable(path));
    return db;
}

// The rows of one query, each as its columns joined, timing columns left out.
QStringList rowsOf(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    QStringList rows;
    while (query.next()) {
        QStringList cells;
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i) {
            const QString field = record.fieldName(i);
            // ttfb_ms and time_ms hold timings that differ between runs, so they are left out of
            // the comparison.
            if (field != u"ttfb_ms" && field != u"time_ms")
                cells.append(field + u'=' + query.value(i).toString());
        }
        // A row reads like "finished=0|outcome=running", as checked below.
        rows.append(cells.join(u'|'));
    }
    return rows;
}

// Each query keeps to run 1 and orders by a stable key, so two stores can be compared as plain
// lists; tables read with SELECT * are compared on every non-timing column.
const QStringList kComparedTables{
    u"SELECT position, name, content, url FROM crawl_rows WHERE run = 1 ORDER BY position"_qs,
    u"SELECT position, url FROM broken_links WHERE run = 1 ORDER BY position"_qs,
    u"SELECT position, url, found_on, status, reason, kind FROM problems WHERE run = 1 "
    "ORDER BY position"_qs,
    u"SELECT * FROM pages WHERE run = 1 ORDER BY position"_qs,
    u"SELECT * FROM links WHERE run = 1 ORDER BY position"_qs,
    u"SELECT * FROM targets WHERE run = 1 ORDER BY address"_qs,
    u"SELECT * FROM issues WHERE run = 1 ORDER BY position"_qs,
    u"SELECT address, mode, settings, finished, outcome, page_count, row_count, broken_count, "
    "problem_count, stop_reason, audited FROM crawl_runs WHERE id = 1"_qs,
};

// Requests per path from `from` on in the log, robots.txt left out.
QHash<QString, int> requestsFrom(const LoopbackServer &server, qsizetype from)
{
    QHash<QString, int> counts;
    const QList<QString> log = server.requestLog();
    for (qsizetype at = from; at < log.size(); ++at) {
        // robots.txt requests are skipped, since each run, the resumed one included, may fetch it
        // again.
        if (log.at(at) != u"/robots.txt")
            ++counts[log.at(at)];
    }
    return counts;
}

} // namespace

class TestResume : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        serveSite(m_server);
        QVERIFY(m_dir.isValid());
        m_finishedDb = m_dir.filePath(u"finished.sqlite"_qs);
        m_classicDb = m_dir.filePath(u"classic.sqlite"_qs);
        m_noQueueDb = m_dir.filePath(u"no-queue.sqlite"_qs);
        const QString home = m_server.url(u"/"_qs);
        // The finished store holds a standard run at depth 1; together with the classic store it
        // backs the refusal rows.
        QCOMPARE(runCli({u"site"_qs, u"--standard"_qs, u"--depth"_qs, u"1"_qs, u"--quiet"_qs,
                         u"--db"_qs, m_finishedDb, home})
                     .exitCode,
                 0);
        QCOMPARE(runCli({u"site"_qs, u"--quiet"_qs, u"--db"_qs, m_classicDb, home}).exitCode, 0);
        // A standard run left unfinished by a program that kept no queue.
        QVERIFY(QFile::copy(m_finishedDb, m_noQueueDb));
        {
            QSqlDatabase db = openDb(m_noQueueDb, u"no-queue"_qs);
            QSqlQuery query(db);
            // Emptying crawl_resume and marking the run as running makes it look like a standard
            // run left unfinished with no saved queue.
            QVERIFY(query.exec(u"DELETE FROM crawl_resume"_qs));
            QVERIFY(query.exec(u"UPDATE crawl_runs SET finished = 0, outcome = 'running'"_qs));
        }
        // Removed only after the block closes, so no QSqlDatabase copy still refers to the
        // connection.
        QSqlDatabase::removeDatabase(u"no-queue"_qs);
    }

    // A crawl killed with SIGKILL part-way (or stopped by SIGTERM, its end and issues stored)
    // and resumed stores the same rows, facts and issues as a crawl never stopped, and asks
    // again for no page the first part stored.
    void resumedRunEqualsWholeRun_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<bool>("polite"); // SIGTERM in place of SIGKILL
        QTest::newRow("audit") << QStringList{u"audit"_qs} << false;
        QTest::newRow("site --standard") << QStringList{u"site"_qs, u"--standard"_qs} << false;
        QTest::newRow("audit stopped") << QStringList{u"audit"_qs} << true;
    }

    void resumedRunEqualsWholeRun()
    {
        QFETCH(QStringList, command);
        QFETCH(bool, polite);
        // The data tag, with spaces turned into hyphens, names this row's two store files.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        const QString whole = m_dir.filePath(tag + u"-whole.sqlite"_qs);
        const QString parted = m_dir.filePath(tag + u"-parted.sqlite"_qs);
        const QStringList common{u"--parallel"_qs, u"2"_qs, u"--quiet"_qs, u"--depth"_qs, u"0"_qs};
        const CliRun reference =
            runCli(command + common + QStringList{u"--db"_qs, whole, m_server.url(u"/"_qs)});
        QCOMPARE(reference.exitCode, 0);

        // Requests logged from here on come only from the interrupted and the resumed runs.
        const qsizetype logStart = m_server.requestLog().size();
        QProcess killed;
        killed.setProgram(QStringLiteral(QUILLOMAT_CLI));
        killed.setArguments(command + common +
                            QStringList{u"--db"_qs, parted, m_server.url(u"/"_qs)});
        killed.setStandardOutputFile(QProcess::nullDevice());
        killed.start();
        QVERIFY(killed.waitForStarted());
        // Killed once the store holds a few pages of the 26.
        QTRY_VERIFY_WITH_TIMEOUT(pagesDone(parted) >= 6 || killed.state() == QProcess::NotRunning,
                                 20000);
        // If the crawl ended before six pages were seen, the test fails here instead of stopping a
        // finished process.
        QCOMPARE(killed.state(), QProcess::Running);
        // terminate sends SIGTERM, after which the store shows the run finished as stopped; kill
        // sends SIGKILL and leaves it marked running.
        if (polite)
            killed.terminate();
        else
            killed.kill();
        QVERIFY(killed.waitForFinished());

        QStringList storedPaths;
        {
            QSqlDatabase db = openDb(parted, u"parted-after-kill"_qs);
            QCOMPARE(rowsOf(db, u"SELECT finished, outcome FROM crawl_runs WHERE id = 1"_qs),
                     QStringList{polite ? u"finished=1|outcome=stopped"_qs
                                        : u"finished=0|outcome=running"_qs});
            // Queue entries with taken = 1 give the paths the first part took; these are the paths
            // checked for a single request below.
            QSqlQuery taken(db);
            QVERIFY(taken.exec(u"SELECT address FROM crawl_queue WHERE run = 1 AND taken = 1"_qs));
            while (taken.next())
                storedPaths.append(QUrl(taken.value(0).toString()).path());
        }
        QSqlDatabase::removeDatabase(u"parted-after-kill"_qs);
        // The store must show a real interruption: at least six pages taken and fewer than all 26.
        QVERIFY(storedPaths.size() >= 6 && storedPaths.size() < 26);

        // No options beyond the command name, --resume, --db and --quiet are repeated; the
        // settings-changed row shows that passing a differing one is refused.
        const CliRun resumed = runCli(
            {command.constFirst(), u"--resume"_qs, u"1"_qs, u"--db"_qs, parted, u"--quiet"_qs});
        QVERIFY2(resumed.exitCode == 0, qPrintable(resumed.err));

        {
            QSqlDatabase a = openDb(whole, u"whole"_qs);
            QSqlDatabase b = openDb(parted, u"parted"_qs);
            for (const QString &sql : kComparedTables)
                QCOMPARE(rowsOf(b, sql), rowsOf(a, sql));
            // Guards against a match that holds only because both stores are empty.
            QVERIFY(!rowsOf(a, kComparedTables.at(0)).isEmpty());
            if (command.constFirst() == u"audit")
                QVERIFY(!rowsOf(a, u"SELECT * FROM issues WHERE run = 1"_qs).isEmpty());
        }
        QSqlDatabase::removeDatabase(u"whole"_qs);
        QSqlDatabase::removeDatabase(u"parted"_qs);

        // A page the killed part stored is never asked for again; one it had asked for and
        // not yet stored (in flight at the kill) is asked for once more at most.
        const QHash<QString, int> counts = requestsFrom(m_server, logStart);
        for (const QString &path : std::as_const(storedPaths))
            QVERIFY2(counts.value(path) == 1, qPrintable(path));
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            QVERIFY2(it.value() <= 2, qPrintable(it.key()));
    }

    // A run that cannot go on is refused with the reason, and the store is left as it was.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        const QString finished = m_finishedDb;
        QTest::newRow("unknown run")
            << QStringList{u"site"_qs, u"--resume"_qs, u"9"_qs, u"--db"_qs, finished} << 2
            << u"no run 9"_qs;
        // A run that has ended is refused, with its outcome given in parentheses.
        QTest::newRow("finished run")
            << QStringList{u"site"_qs, u"--resume"_qs, u"1"_qs, u"--db"_qs, finished} << 2
            << u"run 1 cannot go on: it is finished (finished)"_qs;
        QTest::newRow("classic run")
            << QStringList{u"site"_qs, u"--resume"_qs, u"1"_qs, u"--db"_qs, m_classicDb} << 2
            << u"it is a classic run"_qs;
        QTest::newRow("no queue") << QStringList{u"site"_qs, u"--resume"_qs, u"1"_qs, u"--db"_qs,
                                                 m_noQueueDb}
                                  << 2 << u"run 1 kept no queue to go on from"_qs;
        QTest::newRow("no store") << QStringList{u"site"_qs, u"--resume"_qs, u"1"_qs} << 2
                                  << u"--resume needs --db"_qs;
        QTest::newRow("address given")
            << QStringList{u"site"_qs, u"--resume"_qs, u"1"_qs,
                           u"--db"_qs, finished,       m_server.url(u"/"_qs)}
            << 2 << u"--resume takes no address"_qs;
        // An option that would change the stored settings is refused, and the message names that
        // option.
        QTest::newRow("settings changed")
            << QStringList{u"site"_qs, u"--resume"_qs, u"1"_qs, u"--db"_qs,
                           finished,   u"--depth"_qs,  u"2"_qs}
            << 2 << u"--depth cannot change them"_qs;
    }

    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

private:
    // Opens the store read-only and waits at most 200 ms for a lock held by the crawling child; a
    // missing file, a failed open or a missing crawl_resume row all count as 0 pages.
    int pagesDone(const QString &path)
    {
        if (!QFile::exists(path))
            return 0;
        int done = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"poll"_qs);
            db.setDatabaseName(path);
            db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=200"_qs);
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(u"SELECT pages_done FROM crawl_resume WHERE run = 1"_qs) &&
                    query.next())
                    done = query.value(0).toInt();
            }
        }
        // The poll connection is removed once its scope closes, because QTRY_VERIFY_WITH_TIMEOUT
        // calls this many times under the same name.
        QSqlDatabase::removeDatabase(u"poll"_qs);
        return done;
    }

    LoopbackServer m_server;
    QTemporaryDir m_dir;
    QString m_finishedDb;
    QString m_classicDb;
    QString m_noQueueDb;
};

QTEST_GUILESS_MAIN(TestResume)
#include "test_resume.moc"
