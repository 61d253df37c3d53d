/*
 * Gives the store commands one way to name, open and read the crawl store. An empty --db falls
 * back to the default path shown in the option's help. Each failed open or load is printed as
 * "COMMAND: reason", and the result is still returned so the caller can pick an exit code with
 * exitCodeFor. runJson shapes a run's record for JSON output.
 */
#include "storedcrawls.h"

#include "arguments.h"
#include "command.h"
#include "output.h"

#include "history/partialrun.h"

#include <limits>

#include <QJsonValue>

namespace qm::cli {

QCommandLineOption crawlStoreOption()
{
    return QCommandLineOption(
        QStringLiteral("db"),
        QStringLiteral("The crawl store: a file, or postgresql://user@host:port/dbname (the "
                       "password from ~/.pgpass) (default: %1).")
            .arg(history::CrawlStore::defaultPath()),
        QStringLiteral("store"));
}

bool openCrawlStore(const QString &command, const QString &path, history::CrawlStore &store)
{
    // An empty path means --db was not given, and the error line ends with " (FILE)" naming the
    // file actually tried either way.
    const QString file = path.isEmpty() ? history::CrawlStore::defaultPath() : path;
    const history::StoreStatus opened = store.open(file);
    if (!opened)
        printErrorLine(command + QStringLiteral(": ") + opened.errorText() + QStringLiteral(" (") +
                       file + u')');
    return opened.ok();
}

std::optional<qint64> parseRunNumber(const QString &text)
{
    // Zero and negative numbers fall outside the range: "0" and "-3" give nullopt, while "42"
    // gives 42.
    return readWholeNumber(text, {1, std::numeric_limits<qint64>::max()});
}

namespace {

// The result as it came, said on standard error first when it failed.
template <typename T>
history::StoreResult<T> reported(const QString &command, history::StoreResult<T> result)
{
    // The result is passed on unchanged whether it failed or not; the only side effect is the
    // printed line.
    if (!result)
        printErrorLine(command + QStringLiteral(": ") + result.errorText());
    return result;
}

} // namespace

history::StoreResult<history::StoredCrawl> loadStoredCrawl(const QString &command,
                                                           history::CrawlStore &store, qint64 run)
{
    return reported(command, store.load(run));
}

history::StoreResult<history::CrawlRun> findStoredRun(const QString &command,
                                                      history::CrawlStore &store, qint64 run)
{
    return reported(command, store.run(run));
}

int exitCodeFor(history::StoreError error)
{
    // Only a missing run counts as refused input; every other store error counts as a failure.
    return error == history::StoreError::NoSuchRun ? kExitRefused : kExitFailure;
}

QJsonObject runJson(const history::CrawlRun &run)
{
    // Invalid times, such as an unset end, become JSON null; valid ones are written in UTC as ISO
    // 8601.
    const auto time = [](const QDateTime &when) {
        return when.isValid() ? QJsonValue(when.toUTC().toString(Qt::ISODate)) : QJsonValue();
    };
    return QJsonObject{
        {QStringLiteral("id"), run.id},
        {QStringLiteral("address"), run.address},
        {QStringLiteral("mode"), run.mode},
        {QStringLiteral("started"), time(run.started)},
        {QStringLiteral("ended"), time(run.ended)},
        {QStringLiteral("finished"), run.finished},
        {QStringLiteral("pages"), run.pages},
        {QStringLiteral("rows"), run.rows},
        {QStringLiteral("stopped"), history::isStoppedRun(run)},
        {QStringLiteral("stopReason"),
         run.stopReason.isEmpty() ? QJsonValue() : QJsonValue(run.stopReason)},
    };
}

} // namespace qm::cli
