/*
 * Returns the statements that create the first crawl store layout: a runs table, three tables of
 * per-run entries each keyed by run and position, and an index on runs by address and start. No
 * statement inserts a row or records a version, so a test runs them in order and then adds its own
 * rows to build an old store.
 */
#pragma once

#include <QStringList>

namespace qm::testing {

// The crawl store's first layout (version 1), as the program once wrote it: the tables and
// index, in SQLite's words, without any row. Tests add their rows and the version.
inline QStringList firstStoreLayout()
{
    // crawl_runs comes first because the other three tables reference it; deleting a run cascades
    // to its rows, broken links and problems wherever SQLite enforces foreign keys.
    return {
        QStringLiteral("CREATE TABLE crawl_runs (id INTEGER PRIMARY KEY, address TEXT NOT NULL,"
                       " mode TEXT NOT NULL, settings TEXT NOT NULL DEFAULT '{}',"
                       " started TEXT NOT NULL, ended TEXT, finished INTEGER NOT NULL DEFAULT 0,"
                       " outcome TEXT NOT NULL DEFAULT 'running',"
                       " page_count INTEGER NOT NULL DEFAULT 0,"
                       " row_count INTEGER NOT NULL DEFAULT 0,"
                       " broken_count INTEGER NOT NULL DEFAULT 0,"
                       " problem_count INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE crawl_rows (run INTEGER NOT NULL REFERENCES crawl_runs(id) ON"
                       " DELETE CASCADE, position INTEGER NOT NULL, name TEXT NOT NULL,"
                       " content TEXT NOT NULL, url TEXT NOT NULL,"
                       " PRIMARY KEY (run, position)) WITHOUT ROWID"),
        QStringLiteral("CREATE TABLE broken_links (run INTEGER NOT NULL REFERENCES crawl_runs(id)"
                       " ON DELETE CASCADE, position INTEGER NOT NULL, url TEXT NOT NULL,"
                       " PRIMARY KEY (run, position)) WITHOUT ROWID"),
        QStringLiteral("CREATE TABLE problems (run INTEGER NOT NULL REFERENCES crawl_runs(id) ON"
                       " DELETE CASCADE, position INTEGER NOT NULL, url TEXT NOT NULL,"
                       " found_on TEXT NOT NULL, status INTEGER NOT NULL, reason TEXT NOT NULL,"
                       " PRIMARY KEY (run, position)) WITHOUT ROWID"),
        QStringLiteral("CREATE INDEX crawl_runs_by_address ON crawl_runs (address, started)"),
    };
}

} // namespace qm::testing
