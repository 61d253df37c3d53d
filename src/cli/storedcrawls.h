#pragma once

#include "history/crawlrecords.h"
#include "history/crawlstore.h"

#include <QCommandLineOption>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qm::cli {

// The --db option of the commands that read or write the crawl store.
QCommandLineOption crawlStoreOption();

// Opens the store named by --db (the user's own store without it); false after saying why
// on standard error, prefixed with the command's name.
bool openCrawlStore(const QString &command, const QString &path, history::CrawlStore &store);

// A run number as given on the command line: a whole number from 1 up.
std::optional<qint64> parseRunNumber(const QString &text);

// The stored run; a failure is said on standard error first, prefixed with the command's name.
history::StoreResult<history::StoredCrawl> loadStoredCrawl(const QString &command,
                                                           history::CrawlStore &store, qint64 run);

// The run's record alone (its rows stay in the store), said as above when it fails.
history::StoreResult<history::CrawlRun> findStoredRun(const QString &command,
                                                      history::CrawlStore &store, qint64 run);

// A run that is not there is refused input; a store that fails is a failure.
int exitCodeFor(history::StoreError error);

QJsonObject runJson(const history::CrawlRun &run);

} // namespace qm::cli
