#pragma once

#include "storeerror.h"

#include <QString>

namespace qm::history {

// A crawl store on a PostgreSQL server, as named by postgresql://user@host:port/dbname (every
// part optional: libpq's PG* environment variables fill in what is left out). The password is
// never part of it: it comes from ~/.pgpass (or PGPASSFILE, PGPASSWORD), so it is neither shown
// by the system's process list nor kept in a shell's history or the program's settings.
struct ServerAddress
{
    QString user;
    QString host;
    int port = -1; // -1: libpq's default
    QString database;
    // Further connection parameters given as ?key=value, as "key=value;key=value".
    QString options;
};

// True when text names a server rather than a file.
bool isServerAddress(const QString &text);

// Fails with StoreError::CannotOpen saying what is wrong, and refuses any password.
StoreResult<ServerAddress> parseServerAddress(const QString &text);

} // namespace qm::history
