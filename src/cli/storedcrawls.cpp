#include "storedcrawls.h"

#include "arguments.h"
#include "output.h"

#include <limits>

#include <QJsonValue>

namespace qm::cli {

QCommandLineOption crawlStoreOption()
{
    return QCommandLineOption(
        QStringLiteral("db"),
        QStringLiteral("The crawl store (default: %1).").arg(history::CrawlStore::defaultPath()),
        QStringLiteral("file"));
}

bool openCrawlStore(const QString &command, const QString &path, history::CrawlStore &store)
{
    const QString file = path.isEmpty() ? history::CrawlStore::defaultPath() : path;
    if (store.open(file))
        return true;
    printErrorLine(command + QStringLiteral(": ") + store.errorText() + QStringLiteral(" (") +
                   file + u')');
    return false;
}

std::optional<qint64> parseRunNumber(const QString &text)
{
    return readWholeNumber(text, {1, std::numeric_limits<qint64>::max()});
}

std::optional<history::StoredCrawl> loadStoredCrawl(const QString &command,
                                                    history::CrawlStore &store, qint64 run)
{
    std::optional<history::StoredCrawl> crawl = store.load(run);
    if (!crawl) {
        printErrorLine(command + QStringLiteral(": ") +
                       (store.errorText().isEmpty()
                            ? QStringLiteral("no run %1 in %2").arg(run).arg(store.path())
                            : store.errorText()));
    }
    return crawl;
}

QJsonObject runJson(const history::CrawlRun &run)
{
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
    };
}

} // namespace qm::cli
