#pragma once

#include "storeerror.h"

#include <QString>

class QSqlDatabase;

namespace qm::history {

// The store's layout, kept in a file's user_version or a server's store_layout table. Each
// version is reached from the one before by its own migration, so a store of any older version
// is brought up to date.
constexpr int kSchemaVersion = 8;

// Reads the file's version and applies the migrations it lacks, each in its own transaction.
// A store of a newer version than this program knows is refused and left untouched.
// Fails with StoreError::NewerLayout, or Unreadable / WriteFailed when the store is not usable.
StoreStatus prepareSchema(QSqlDatabase &database);

// The version the store says it has, -1 when it cannot be read.
int schemaVersion(QSqlDatabase &database);

} // namespace qm::history
