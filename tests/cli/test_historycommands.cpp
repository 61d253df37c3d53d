/*
 * Checks the run store of the command-line program. `site --db` records each crawl in a SQLite
 * file, `crawls` lists the stored runs, `compare` sets two runs side by side, and `crawl-rows`
 * reads a run back as JSON, .xlsx or .csv. A loopback site served in two versions gives known
 * additions, removals, breakages and changed rows. A run killed part-way, and store files that are
 * corrupt, locked or of a newer layout, show what is kept and what is reported. All tests put
 * their store files in one temporary folder, m_dir, which lives as long as the test object.
 */
#include "support/clirunner.h"
#include "support/loopbackserver.h"
#include "support/workbookreader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

#include <csignal>

using qm::testing::CliRun;
using qm::testing::LoopbackServer;
using qm::testing::runCli;
using qm::testing::ScriptedReply;

namespace {

// Builds an HTML page with the given title, a description meta tag reading "About " plus the
// title, and one anchor per link, in order. Both %1 markers take the title, so page("B", {}) gives
// the title B and the description "About B". The text is returned as UTF-8 bytes.
QByteArray page(const QString &title, const QStringList &links)
{
    QString html = QStringLiteral("<html><head><title>%1</title>"
                                  "<meta name=\"description\" content=\"About %1\"></head><body>")
                       .arg(title);
    for (const QString &link : links)
        html += QStringLiteral("<a href=\"%1\">x</a>").arg(link);
    return (html + QStringLiteral("</body></html>")).toUtf8();
}

// Reads the command's standard output as one JSON object. Output that is not a JSON object gives
// an empty object, so the lookups that follow give empty values instead of throwing.
QJsonObject jsonOf(const CliRun &run)
{
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

// Turns a JSON array into strings in order; items that are not strings come out as empty strings
// through toString.
QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

// Holds the file's write lock, as another program in the middle of a write would.
class LockHolder
{
public:
    // Opens a second connection to the same file, starts an exclusive transaction and deletes from
    // the problems table inside it. The write keeps the lock held until the destructor rolls it
    // back. m_locked is true only when both statements succeed, so the file must already hold a
    // problems table.
    explicit LockHolder(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        m_locked = query.exec(QStringLiteral("BEGIN EXCLUSIVE")) &&
                   query.exec(QStringLiteral("DELETE FROM problems"));
    }
    // The inner scope drops this QSqlDatabase handle before removeDatabase is called, which Qt
    // requires for the connection to be removed. The rollback undoes the delete, so the file keeps
    // its rows.
    ~LockHolder()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(kName, false);
            db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(kName);
    }
    bool isLocked() const { return m_locked; }

private:
    static constexpr const char *kNameText = "lock-holder";
    // A fixed connection name, so only one LockHolder can exist at a time.
    const QString kName = QString::fromLatin1(kNameText);
    bool m_locked = false;
};

} // namespace

class TestHistoryCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString db(const QString &name) const { return m_dir.filePath(name); }

    // The site before and after its change: /b.html's title changes, /c.html goes away,
    // /d.html comes, /a.html breaks.
    static void serveVersion(LoopbackServer &server, int version)
    {
        // Version 1 of the home page links a, b and c; version 2 links a, b and d. A second crawl
        // therefore finds d.html added and c.html removed.
        server.routeHtml(
            QStringLiteral("/"),
            page(QStringLiteral("Home"),
                 {QStringLiteral("a.html"), QStringLiteral("b.html"),
                  version == 1 ? QStringLiteral("c.html") : QStringLiteral("d.html")}));
        // In version 2, a.html answers 404 with an HTML body. It is still linked, so compare
        // reports it as broken.
        if (version == 1)
            server.routeHtml(QStringLiteral("/a.html"), page(QStringLiteral("A"), {}));
        else
            server.route(QStringLiteral("/a.html"),
                         ScriptedReply::html(page(u"404 Gone"_qs, {}), 404));
        server.routeHtml(
            QStringLiteral("/b.html"),
            page(version == 1 ? QStringLiteral("B") : QStringLiteral("B, renamed"), {}));
        // c.html answers 404 in version 2, but it is no longer linked, so it shows up as removed,
        // not broken.
        if (version == 1)
            server.routeHtml(QStringLiteral("/c.html"), page(QStringLiteral("C"), {}));
        else
            server.route(QStringLiteral("/c.html"), ScriptedReply::html(QByteArray(), 404));
        // d.html is served in both versions but only the version 2 home page links to it.
        server.routeHtml(QStringLiteral("/d.html"), page(QStringLiteral("D"), {}));
    }

    // A store file whose layout is of a later version than this program knows.
    static void makeNewerStore(const QString &path)
    {
        {
            // Sets SQLite's user_version to 1000, which creates the file if it is missing. The
            // inner scope releases the handle before removeDatabase. A failed QVERIFY here returns
            // from this helper only, while the failure is still recorded for the test.
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), u"raw"_qs);
            raw.setDatabaseName(path);
            QVERIFY(raw.open());
            QVERIFY(QSqlQuery(raw).exec(QStringLiteral("PRAGMA user_version = 1000")));
            raw.close();
        }
        QSqlDatabase::removeDatabase(u"raw"_qs);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Two crawls of one address into one store get the run numbers 1 and 2. Those numbers are what
    // crawls, compare and crawl-rows take later.
    void storesListsAndComparesTwoCrawls()
    {
        LoopbackServer server;
        const QString h = server.baseUrl();
        const QString store = db(QStringLiteral("changed.sqlite"));
        serveVersion(server, 1);
        const CliRun first = runCli({QStringLiteral("site"), QStringLiteral("--json"),
                                     QStringLiteral("--db"), store, h + QStringLiteral("/")});
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(jsonOf(first).value(QStringLiteral("run")).toInt(), 1);
        serveVersion(server, 2);
        const CliRun second = runCli({QStringLiteral("site"), QStringLiteral("--json"),
                                      QStringLiteral("--db"), store, h + QStringLiteral("/")});
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(jsonOf(second).value(QStringLiteral("run")).toInt(), 2);

        const CliRun listed = runCli(
            {QStringLiteral("crawls"), QStringLiteral("--db"), store, QStringLiteral("--json")});
        QCOMPARE(listed.exitCode, 0);
        const QJsonArray runs = jsonOf(listed).value(QStringLiteral("runs")).toArray();
        QCOMPARE(runs.size(), 2);
        const QJsonObject run = runs.at(0).toObject();
        // QJsonObject::keys() is in sorted order, so this list fixes the exact set of fields in
        // each run's entry.
        QCOMPARE(QStringList(run.keys()),
                 (QStringList{u"address"_qs, u"ended"_qs, u"finished"_qs, u"id"_qs, u"mode"_qs,
                              u"pages"_qs, u"rows"_qs, u"started"_qs}));
        QCOMPARE(run.value(QStringLiteral("address")).toString(), h + QStringLiteral("/"));
        QCOMPARE(run.value(QStringLiteral("mode")).toString(), u"classic"_qs);
        QVERIFY(run.value(QStringLiteral("finished")).toBool());
        // Version 1 serves four pages: home, a, b and c.
        QCOMPARE(run.value(QStringLiteral("pages")).toInt(), 4); // home, a, b, c
        // The stored row count must equal the number of rows the first site run printed.
        QCOMPARE(run.value(QStringLiteral("rows")).toInt(),
                 jsonOf(first).value(QStringLiteral("rows")).toArray().size());
        QVERIFY(QDateTime::fromString(run.value(QStringLiteral("ended")).toString(), Qt::ISODate)
                    .isValid());

        const CliRun compared =
            runCli({QStringLiteral("compare"), QStringLiteral("1"), QStringLiteral("2"),
                    QStringLiteral("--db"), store, QStringLiteral("--json")});
        QCOMPARE(compared.exitCode, 0);
        const QJsonObject changes = jsonOf(compared);
        // Each category is a list of addresses. Nothing is mended, since no page that was broken
        // in run 1 works in run 2.
        QCOMPARE(strings(changes.value(QStringLiteral("added"))),
                 QStringList{h + QStringLiteral("/d.html")});
        QCOMPARE(strings(changes.value(QStringLiteral("removed"))),
                 QStringList{h + QStringLiteral("/c.html")});
        QCOMPARE(strings(changes.value(QStringLiteral("broken"))),
                 QStringList{h + QStringLiteral("/a.html")});
        QCOMPARE(strings(changes.value(QStringLiteral("mended"))), QStringList());
        const QJsonArray changed = changes.value(QStringLiteral("changed")).toArray();
        QCOMPARE(changed.size(), 2);
        // The page's rows run from its last tag back to its title.
        const QJsonObject description = changed.at(0).toObject();
        QCOMPARE(description.value(QStringLiteral("url")).toString(),
                 h + QStringLiteral("/b.html"));
        QCOMPARE(description.value(QStringLiteral("name")).toString(), u"description"_qs);
        QCOMPARE(description.value(QStringLiteral("old")).toString(), u"About B"_qs);
        QCOMPARE(description.value(QStringLiteral("new")).toString(), u"About B, renamed"_qs);
        const QJsonObject title = changed.at(1).toObject();
        QCOMPARE(title.value(QStringLiteral("url")).toString(), h + QStringLiteral("/b.html"));
        QCOMPARE(title.value(QStringLiteral("name")).toString(), u"Title"_qs);
        QCOMPARE(title.value(QStringLiteral("old")).toString(), u"B"_qs);
        QCOMPARE(title.value(QStringLiteral("new")).toString(), u"B, renamed"_qs);

        // The text form says the same, a line each.
        const CliRun text = runCli({QStringLiteral("compare"), QStringLiteral("1"),
                                    QStringLiteral("2"), u"--db"_qs, store});
        // The text form puts the kind, the address and, for changes, the name, the old value and
        // the new value on tab-separated lines.
        QVERIFY(text.out.contains(QStringLiteral("removed\t") + h + QStringLiteral("/c.html\n")));
        QVERIFY(text.out.contains(QStringLiteral("changed\t") + h +
                                  QStringLiteral("/b.html\tTitle\tB\tB, renamed\n")));

        // A stored run reads back as the site command printed it.
        const CliRun rows = runCli({QStringLiteral("crawl-rows"), QStringLiteral("2"),
                                    QStringLiteral("--db"), store, QStringLiteral("--json")});
        QCOMPARE(rows.exitCode, 0);
        // Reading run 2 back must give the same rows, broken list and problems that the second
        // site run printed when it ran.
        QCOMPARE(jsonOf(rows).value(QStringLiteral("rows")),
                 jsonOf(second).value(QStringLiteral("rows")));
        QCOMPARE(jsonOf(rows).value(QStringLiteral("broken")),
                 jsonOf(second).value(QStringLiteral("broken")));
        QCOMPARE(jsonOf(second).value(u"problems"_qs).toArray().size(), 1); // the broken a.html
        QCOMPARE(jsonOf(rows).value(u"problems"_qs), jsonOf(second).value(u"problems"_qs));
    }

    // With --no-rows the site command prints no rows but still stores them. A second crawl without
    // a store supplies the rows to compare against.
    void savesStoredRowsAsFiles()
    {
        LoopbackServer server;
        serveVersion(server, 1);
        const QString store = db(QStringLiteral("files.sqlite"));
        const CliRun site =
            runCli({QStringLiteral("site"), QStringLiteral("--json"), QStringLiteral("--db"), store,
                    QStringLiteral("--no-rows"), server.url(QStringLiteral("/"))});
        QCOMPARE(site.exitCode, 0);
        QVERIFY(jsonOf(site).value(QStringLiteral("rows")).toArray().isEmpty());
        const CliRun kept = runCli(
            {QStringLiteral("site"), QStringLiteral("--json"), server.url(QStringLiteral("/"))});
        const QJsonArray expected = jsonOf(kept).value(QStringLiteral("rows")).toArray();
        // Version 1 gives more than six rows, so the checks below compare more than a handful of
        // cells.
        QVERIFY(expected.size() > 6);

        const QString workbook = m_dir.filePath(QStringLiteral("rows.xlsx"));
        QCOMPARE(
            runCli({u"crawl-rows"_qs, u"1"_qs, u"--db"_qs, store, u"--out"_qs, workbook}).exitCode,
            0);
        // The workbook must hold as many rows as the JSON output, and column index 1 of each must
        // hold that row's content, in the same order.
        const QList<QStringList> cells = qm::testing::readWorkbookRows(workbook);
        QCOMPARE(cells.size(), expected.size());
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const QJsonObject row = expected.at(i).toObject();
            QCOMPARE(cells.at(i).value(1), row.value(QStringLiteral("content")).toString());
        }

        const QString csv = m_dir.filePath(QStringLiteral("rows.csv"));
        QCOMPARE(runCli({u"crawl-rows"_qs, u"1"_qs, u"--db"_qs, store, u"--out"_qs, csv}).exitCode,
                 0);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // The CSV ends its lines with CRLF, so splitting on '\n' leaves a trailing '\r' on each
        // line.
        QCOMPARE(lines.at(0), QByteArray("Name,Content,Url\r"));
        QCOMPARE(lines.size(), expected.size() + 2); // heading, rows, the empty end
    }

    // The crawl is killed without warning while it writes. The rows stored so far must stay
    // readable, and the run must be marked unfinished.
    void aKilledRunKeepsItsBatchesAndStaysUnfinished()
    {
        // A slow site of many pages: the run is killed long before its end.
        LoopbackServer server;
        // A 150 ms delay on each page, shared with the fallback, keeps the crawl slow enough to be
        // caught mid-run.
        auto delayMs = std::make_shared<std::atomic<int>>(150);
        // The fallback answers any path with a page that links eight children: page n links
        // p(8n+1) to p(8n+8). For example, "/p2.html" gives mid(2) = "2.html", so index 2, with
        // links p17.html to p24.html; "/" is index 0. The tree never ends, so the crawl cannot
        // finish by itself.
        server.setFallback([delayMs](const std::string &path, ScriptedReply &reply) {
            const QString p = QString::fromStdString(path);
            const int index = p == u"/" ? 0 : p.mid(2).section(u'.', 0, 0).toInt();
            QStringList links;
            for (int child = index * 8 + 1; child <= index * 8 + 8; ++child)
                links.append(QStringLiteral("p%1.html").arg(child));
            reply = ScriptedReply::html(page(QStringLiteral("Page %1").arg(index), links));
            reply.delayMs = delayMs->load();
            return true;
        });
        const QString store = db(QStringLiteral("killed.sqlite"));
        QProcess child;
        // The program is started directly, not through runCli, so that its process can be killed.
        // --parallel 1 fetches one page at a time.
        child.setProgram(QStringLiteral(QUILLOMAT_CLI));
        child.setArguments({QStringLiteral("site"), QStringLiteral("--db"), store,
                            QStringLiteral("--no-rows"), QStringLiteral("--parallel"),
                            QStringLiteral("1"), server.url(QStringLiteral("/"))});
        child.start();
        QVERIFY(child.waitForStarted());

        // Wait until some batches are in the store, then kill without warning.
        qint64 rowsBefore = 0;
        QElapsedTimer waited;
        waited.start();
        // Polls the store every 200 ms, for at most two minutes, until at least 30 rows are
        // listed. Each poll runs the crawls command while the crawl is still writing.
        while (rowsBefore < 30 && waited.elapsed() < 120000) {
            QTest::qWait(200);
            const CliRun listed = runCli({u"crawls"_qs, u"--db"_qs, store, u"--json"_qs});
            const QJsonArray runs = jsonOf(listed).value(QStringLiteral("runs")).toArray();
            if (!runs.isEmpty())
                rowsBefore = runs.at(0).toObject().value(QStringLiteral("rows")).toInteger();
        }
        QVERIFY2(rowsBefore >= 30, "the run never stored its first batches");
        QCOMPARE(child.state(), QProcess::Running);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const CliRun listed = runCli({u"crawls"_qs, u"--db"_qs, store, u"--json"_qs});
        QCOMPARE(listed.exitCode, 0);
        const QJsonObject run =
            jsonOf(listed).value(QStringLiteral("runs")).toArray().at(0).toObject();
        QVERIFY(!run.value(QStringLiteral("finished")).toBool());
        QVERIFY(run.value(QStringLiteral("ended")).isNull());
        const qint64 stored = run.value(QStringLiteral("rows")).toInteger();
        // More batches can land between the last poll and the kill, so the stored count can only
        // have grown.
        QVERIFY(stored >= rowsBefore);
        const CliRun text = runCli({u"crawls"_qs, u"--db"_qs, store});
        QVERIFY2(text.out.contains(u"\tunfinished\t"_qs), qPrintable(text.out));

        // What was written is whole: the same rows, in the same order, as a full run begins with.
        const CliRun rows = runCli({u"crawl-rows"_qs, u"1"_qs, u"--db"_qs, store, u"--json"_qs});
        const QJsonArray kept = jsonOf(rows).value(QStringLiteral("rows")).toArray();
        // Every stored row reads back, the first is the home page, and no row's content is null.
        QCOMPARE(kept.size(), stored);
        QCOMPARE(kept.at(0).toObject().value(QStringLiteral("url")).toString(),
                 server.url(QStringLiteral("/")));
        for (qsizetype i = 0; i < kept.size(); ++i)
            QVERIFY(!kept.at(i).toObject().value(QStringLiteral("content")).toString().isNull());
    }

    // Each kind of store the crawl cannot use must still let the crawl finish, report why, and
    // leave the run unnumbered.
    void anUnusableStoreDoesNotStopTheCrawl_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("corrupt") << u"corrupt"_qs;
        QTest::newRow("locked") << u"locked"_qs;
        QTest::newRow("newer") << u"newer"_qs;
    }
    void anUnusableStoreDoesNotStopTheCrawl()
    {
        QFETCH(QString, kind);
        LoopbackServer server;
        serveVersion(server, 1);
        const QString store = db(kind + QStringLiteral(".sqlite"));
        std::unique_ptr<LockHolder> holder;
        QString reason;
        if (kind == u"corrupt") {
            QFile file(store);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 4096 bytes of 'q' do not form a SQLite file header, so opening it fails with "not a
            // database".
            file.write(QByteArray(4096, 'q'));
            reason = QStringLiteral("not a database");
        } else if (kind == u"newer") {
            makeNewerStore(store);
            reason = QStringLiteral("newer version");
        } else {
            // The crawls command creates the file and its tables first, so LockHolder's delete has
            // a problems table to work on.
            QCOMPARE(runCli({u"crawls"_qs, u"--db"_qs, store}).exitCode, 0); // makes the file
            holder = std::make_unique<LockHolder>(store);
            QVERIFY(holder->isLocked());
            reason = QStringLiteral("locked");
        }
        const CliRun run =
            runCli({QStringLiteral("site"), QStringLiteral("--json"), QStringLiteral("--db"), store,
                    QStringLiteral("--no-rows"), server.url(QStringLiteral("/"))});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject result = jsonOf(run);
        // Even with --no-rows the rows are printed, since the store could not take them.
        QVERIFY(result.value(QStringLiteral("rows")).toArray().size() > 6); // kept in memory
        QVERIFY(result.value(QStringLiteral("run")).isNull());
        QVERIFY2(result.value(QStringLiteral("storeError")).toString().contains(reason),
                 qPrintable(run.err));
        // The exit code stays 0; the store failure is only reported, as storeError in the JSON and
        // as this line on standard error.
        QVERIFY(run.err.contains(QStringLiteral("site: the run is not stored: ")));
    }

    // Each row is a refusal with exit code 2 and a part of its message. refusals.sqlite is never
    // crawled into, so run 99 and run 7 do not exist.
    void refusesWhatItCannotDo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("no such run")
            << QStringList{u"crawl-rows"_qs, u"99"_qs} << 2 << u"no run 99"_qs;
        QTest::newRow("run not a number")
            << QStringList{u"crawl-rows"_qs, u"x"_qs} << 2 << u"run number"_qs;
        QTest::newRow("compare one run")
            << QStringList{u"compare"_qs, u"1"_qs} << 2 << u"two run numbers"_qs;
        QTest::newRow("compare missing run")
            << QStringList{u"compare"_qs, u"1"_qs, u"7"_qs} << 2 << u"no run"_qs;
        QTest::newRow("odd out file")
            << QStringList{u"crawl-rows"_qs, u"1"_qs, u"--out"_qs, u"rows.txt"_qs} << 2
            << u".xlsx or .csv"_qs;
        QTest::newRow("no rows without store")
            << QStringList{u"site"_qs, u"--no-rows"_qs, u"http://127.0.0.1:9/"_qs} << 2
            << u"--no-rows needs --db"_qs;
    }
    void refusesWhatItCannotDo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        // Every command except site gets a store file. The site row checks that --no-rows is
        // refused when no --db is given.
        if (arguments.constFirst() != u"site")
            arguments << QStringLiteral("--db") << db(QStringLiteral("refusals.sqlite"));
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(says), qPrintable(run.err));
    }

    // Unlike site, the crawls command stops with exit code 1 when the store's layout is newer than
    // this program knows.
    void aStoreFromANewerVersionIsLeftAlone()
    {
        const QString store = db(QStringLiteral("newer.sqlite"));
        makeNewerStore(store);
        const CliRun run = runCli({u"crawls"_qs, u"--db"_qs, store});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"newer version"_qs), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestHistoryCommands)
#include "test_historycommands.moc"
