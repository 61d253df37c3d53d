/*
 * Creates and upgrades the crawl store's tables, one numbered layout version at a time.
 * migrationTo() holds the statements that bring a store from one version to the next, written for
 * the file back end. prepareSchema() reads the version the store records and refuses a store it
 * cannot read or one newer than kSchemaVersion. It applies each missing step in its own
 * transaction under the store's write lock, translating every statement through
 * StoreDialect::layout() and recording the new version in that same transaction.
 */
#include "storeschema.h"

#include "crawlqueuestore.h"
#include "storedialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace qm::history {

namespace {

// Migration n brings a store from version n - 1 to version n. Written in the file's words;
// StoreDialect::layout() gives the server's.
QStringList migrationTo(int version)
{
    // prepareSchema() applies steps in order and only those above the recorded version. A step may
    // therefore rely on every table and column the earlier steps made. A change to an existing
    // case never reaches stores already past that version.
    switch (version) {
    case 1:
        // Every child table keys its rows by (run, position) and declares ON DELETE CASCADE on
        // run, so a run's rows are deleted with it where foreign keys are enforced. In crawl_runs,
        // finished and outcome start as 0 and "running", and the four counts start at 0.
        return {
            QStringLiteral("CREATE TABLE crawl_runs ("
                           " id INTEGER PRIMARY KEY,"
                           " address TEXT NOT NULL,"
                           " mode TEXT NOT NULL,"
                           " settings TEXT NOT NULL DEFAULT '{}',"
                           " started TEXT NOT NULL,"
                           " ended TEXT,"
                           " finished INTEGER NOT NULL DEFAULT 0,"
                           " outcome TEXT NOT NULL DEFAULT 'running',"
                           " page_count INTEGER NOT NULL DEFAULT 0,"
                           " row_count INTEGER NOT NULL DEFAULT 0,"
                           " broken_count INTEGER NOT NULL DEFAULT 0,"
                           " problem_count INTEGER NOT NULL DEFAULT 0)"),
            QStringLiteral("CREATE TABLE crawl_rows ("
                           " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                           " position INTEGER NOT NULL,"
                           " name TEXT NOT NULL,"
                           " content TEXT NOT NULL,"
                           " url TEXT NOT NULL,"
                           " PRIMARY KEY (run, position)) WITHOUT ROWID"),
            QStringLiteral("CREATE TABLE broken_links ("
                           " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                           " position INTEGER NOT NULL,"
                           " url TEXT NOT NULL,"
                           " PRIMARY KEY (run, position)) WITHOUT ROWID"),
            QStringLiteral("CREATE TABLE problems ("
                           " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                           " position INTEGER NOT NULL,"
                           " url TEXT NOT NULL,"
                           " found_on TEXT NOT NULL,"
                           " status INTEGER NOT NULL,"
                           " reason TEXT NOT NULL,"
                           " PRIMARY KEY (run, position)) WITHOUT ROWID"),
            QStringLiteral("CREATE INDEX crawl_runs_by_address ON crawl_runs (address, started)"),
        };
    // The column is nullable, so adding it to a table that already holds rows needs no default.
    case 2:
        // What kind of failure each problem was; NULL for the problems stored before.
        return {QStringLiteral("ALTER TABLE problems ADD COLUMN kind INTEGER")};
    // The unique index on pages (run, address) allows one page row per address in a run, beside
    // the (run, position) key. links_by_target finds a run's links by the page they point to. The
    // audited column defaults to 0, so every run stored before this step reads as not audited.
    case 3:
        // An audited run's page facts, its on-site links, how each address taken answered,
        // and the issues found over the site.
        return {
            QStringLiteral(
                "CREATE TABLE pages ("
                " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                " position INTEGER NOT NULL,"
                " address TEXT NOT NULL, status INTEGER NOT NULL, failure TEXT NOT NULL,"
                " redirects TEXT NOT NULL, redirect_loop INTEGER NOT NULL,"
                " content_type TEXT NOT NULL, bytes INTEGER NOT NULL,"
                " ttfb_ms INTEGER NOT NULL, time_ms INTEGER NOT NULL,"
                " depth INTEGER NOT NULL, found_on TEXT NOT NULL,"
                " inlinks INTEGER NOT NULL DEFAULT 0, outlinks INTEGER NOT NULL,"
                " external_outlinks INTEGER NOT NULL, html INTEGER NOT NULL,"
                " title TEXT NOT NULL, title_length INTEGER NOT NULL,"
                " description TEXT NOT NULL, description_length INTEGER NOT NULL,"
                " meta_robots TEXT NOT NULL, x_robots_tag TEXT NOT NULL,"
                " canonical TEXT NOT NULL, h1 TEXT NOT NULL, h1_count INTEGER NOT NULL,"
                " h2_count INTEGER NOT NULL, word_count INTEGER NOT NULL, lang TEXT NOT NULL,"
                " hreflang TEXT NOT NULL, meta_refresh TEXT NOT NULL,"
                " images_without_alt INTEGER NOT NULL, structured_data TEXT NOT NULL,"
                " mixed_content TEXT NOT NULL, content_hash TEXT NOT NULL,"
                " simhash INTEGER NOT NULL, indexability TEXT NOT NULL,"
                " PRIMARY KEY (run, position)) WITHOUT ROWID"),
            QStringLiteral("CREATE UNIQUE INDEX pages_by_address ON pages (run, address)"),
            QStringLiteral("CREATE TABLE links ("
                           " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                           " position INTEGER NOT NULL,"
                           " from_page TEXT NOT NULL, to_page TEXT NOT NULL,"
                           " anchor TEXT NOT NULL, rel TEXT NOT NULL,"
                           " PRIMARY KEY (run, position)) WITHOUT ROWID"),
            QStringLiteral("CREATE INDEX links_by_target ON links (run, to_page)"),
            QStringLiteral("CREATE TABLE targets ("
                           " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                           " address TEXT NOT NULL, status INTEGER NOT NULL,"
                           " final_address TEXT NOT NULL, failed INTEGER NOT NULL,"
                           " PRIMARY KEY (run, address)) WITHOUT ROWID"),
            QStringLiteral("CREATE TABLE issues ("
                           " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                           " position INTEGER NOT NULL,"
                           " issue TEXT NOT NULL, severity TEXT NOT NULL,"
                           " page TEXT NOT NULL, target TEXT NOT NULL, anchor TEXT NOT NULL,"
                           " PRIMARY KEY (run, position)) WITHOUT ROWID"),
            QStringLiteral("ALTER TABLE crawl_runs ADD COLUMN audited INTEGER NOT NULL DEFAULT 0"),
        };
    case 4:
        // Why a stopped run stopped; NULL for the runs stored before and for whole runs.
        return {QStringLiteral("ALTER TABLE crawl_runs ADD COLUMN stop_reason TEXT")};
    // The unique index lets each checked address appear once per run. checked_sources may list one
    // address many times, once per page that names it, and its index finds those rows by address.
    case 5:
        // The addresses a run checked off its pages (external links, what pages load), how
        // each answered, and the pages that name each.
        return {
            QStringLiteral("CREATE TABLE checked_links ("
                           " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                           " position INTEGER NOT NULL,"
                           " address TEXT NOT NULL, external INTEGER NOT NULL,"
                           " status INTEGER NOT NULL, final_address TEXT NOT NULL,"
                           " outcome TEXT NOT NULL, reason TEXT NOT NULL, kind INTEGER NOT NULL,"
                           " PRIMARY KEY (run, position)) WITHOUT ROWID"),
            QStringLiteral("CREATE UNIQUE INDEX checked_links_by_address"
                           " ON checked_links (run, address)"),
            QStringLiteral("CREATE TABLE checked_sources ("
                           " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                           " position INTEGER NOT NULL,"
                           " address TEXT NOT NULL, page TEXT NOT NULL, used_as TEXT NOT NULL,"
                           " PRIMARY KEY (run, position)) WITHOUT ROWID"),
            QStringLiteral("CREATE INDEX checked_sources_by_address"
                           " ON checked_sources (run, address)"),
        };
    // sitemap_pages is keyed by (run, address), so a page listed by two sitemaps keeps a single
    // row per run. Files and problems are keyed by position instead.
    case 6:
        // The sitemaps of an audited run: the files read, the pages they list (and whether the
        // links from the start page reached them), and what could not be read.
        return {
            QStringLiteral("CREATE TABLE sitemap_files ("
                           " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                           " position INTEGER NOT NULL, address TEXT NOT NULL,"
                           " PRIMARY KEY (run, position)) WITHOUT ROWID"),
            QStringLiteral("CREATE TABLE sitemap_pages ("
                           " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                           " address TEXT NOT NULL, position INTEGER NOT NULL,"
                           " sitemap TEXT NOT NULL, reached INTEGER NOT NULL,"
                           " PRIMARY KEY (run, address)) WITHOUT ROWID"),
            QStringLiteral("CREATE TABLE sitemap_problems ("
                           " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                           " position INTEGER NOT NULL, sitemap TEXT NOT NULL,"
                           " reason TEXT NOT NULL,"
                           " PRIMARY KEY (run, position)) WITHOUT ROWID"),
        };
    // The (run, address) key is what the script change store's ignoring insert relies on to keep a
    // page's first changes.
    case 7:
        // What the scripts changed on each page of a run that read its pages as the browser
        // engine showed them (JSON lists of addresses and fact names).
        return {
            QStringLiteral("CREATE TABLE script_changes ("
                           " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                           " address TEXT NOT NULL, rendered_only TEXT NOT NULL,"
                           " sent_only TEXT NOT NULL, changed_facts TEXT NOT NULL,"
                           " PRIMARY KEY (run, address)) WITHOUT ROWID"),
        };
    // The queue's statements come from crawlQueueLayout() in the same file words as the rest, so
    // layout() translates them for the server too.
    case 8: {
        // A run's queue, so that a stopped run can go on; and a page's outlinks found by its
        // address, as the site window's Links pane asks for them.
        QStringList statements = crawlQueueLayout();
        statements.append(QStringLiteral("CREATE INDEX links_by_source ON links (run, from_page)"));
        return statements;
    }
    // Versions past the last step have no statements; prepareSchema() only asks for versions up to
    // kSchemaVersion.
    default:
        return {};
    }
}

// Joins what could not be done with the driver's error text, as in "cannot update the crawl store:
// <error>".
qm::text::Failure<StoreError> failure(StoreError kind, const QString &what, const QSqlError &error)
{
    return {kind, what + QStringLiteral(": ") + error.text()};
}

qm::text::Failure<StoreError> updateFailure(const QSqlError &error)
{
    return failure(StoreError::WriteFailed, QStringLiteral("cannot update the crawl store"), error);
}

// The message names both the store's version and kSchemaVersion. No statement has written to the
// store when this is returned.
qm::text::Failure<StoreError> newerLayout(int found)
{
    return {StoreError::NewerLayout,
            QStringLiteral("the crawl store was written by a newer version of the program "
                           "(layout %1, this program knows up to %2)")
                .arg(found)
                .arg(kSchemaVersion)};
}

} // namespace

int schemaVersion(QSqlDatabase &database)
{
    return StoreDialect::of(database).readVersion(database);
}

StoreStatus prepareSchema(QSqlDatabase &database)
{
    const StoreDialect dialect = StoreDialect::of(database);
    QString why;
    // This first read takes no lock. It only decides, before any step, whether the store is
    // unreadable or too new, and which step to try first.
    const int found = dialect.readVersion(database, &why);
    if (found < 0)
        return qm::text::fail(StoreError::Unreadable,
                              QStringLiteral("cannot read the crawl store: ") + why);
    if (found > kSchemaVersion)
        return newerLayout(found);
    // Each version is its own transaction, so a failure at step n rolls back only that step and
    // leaves the store at n - 1 for the next open to continue from. For example, a store at 5 runs
    // step 6, then 7, and so on up to kSchemaVersion.
    for (int version = found + 1; version <= kSchemaVersion; ++version) {
        QSqlQuery step(database);
        // Every failure after the step's transaction began goes through here, so the ROLLBACK
        // releases the lock. finish() first drops any result the last statement left on the query.
        const auto abandon = [&](const qm::text::Failure<StoreError> &why) {
            step.finish();
            step.exec(QStringLiteral("ROLLBACK"));
            return why;
        };
        // Each step holds the store's write lock from its start, and another program may have
        // brought the store this far while this one waited for it.
        for (const QString &statement : dialect.beginLayoutStep()) {
            if (!step.exec(statement))
                return abandon(updateFailure(step.lastError()));
        }
        // finish() ends the query's use by the begin statements before readVersion() reads on the
        // same connection inside the open transaction.
        step.finish();
        // The version is read again under the lock. For example, with found 5, if another program
        // committed steps 6 and 7 while this one waited, now reads 7 at step 6. Steps 6 and 7 then
        // only commit, and step 8 runs if kSchemaVersion reaches it.
        const int now = dialect.readVersion(database, &why);
        if (now < 0)
            return abandon(qm::text::fail(StoreError::Unreadable,
                                          QStringLiteral("cannot read the crawl store: ") + why));
        if (now > kSchemaVersion)
            return abandon(newerLayout(now));
        QStringList statements;
        // The layout statements and the version record run in one transaction, so they commit
        // together or not at all.
        if (now < version) {
            for (const QString &statement : migrationTo(version))
                statements.append(dialect.layout(statement));
            statements.append(dialect.recordVersion(version));
        }
        // COMMIT is sent even when nothing was changed, to end the transaction and release the
        // write lock that beginLayoutStep() took.
        statements.append(QStringLiteral("COMMIT"));
        for (const QString &statement : std::as_const(statements)) {
            if (!step.exec(statement))
                return abandon(updateFailure(step.lastError()));
        }
    }
    // Reached with every step committed, or at once when found already equalled kSchemaVersion and
    // the loop ran no step.
    return {};
}

} // namespace qm::history
