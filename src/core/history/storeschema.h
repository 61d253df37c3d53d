#pragma once

#include "storeerror.h"

#include <QString>

class QSqlDatabase;

namespace qm::history {

// The store's layout, kept in the file's user_version. Each version is reached from the one
// before by its own migration, so a file of any older version is brought up to date.
constexpr int kSchemaVersion = 7;

// Reads the file's version and applies the migrations it lacks, each in its own transaction.
// A file of a newer version than this program knows is refused and left untouched.
// Fails with StoreError::NewerLayout, or Unreadable / WriteFailed when the file is not usable.
StoreStatus prepareSchema(QSqlDatabase &database);

// The version the file says it has, -1 when it cannot be read.
int schemaVersion(QSqlDatabase &database);

} // namespace qm::history
