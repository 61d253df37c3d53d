/*
 * Decides whether a stored run can go on and rebuilds the crawl options it ran with from the JSON
 * settings kept with it. resumableRun() reads the run and refuses it for the first reason that
 * applies. It turns its settings into options through optionsFromSettings() and asks the queue
 * store whether a queue is kept and whether the run was audited. Finally it lists the secret
 * header and cookie names whose values the caller must give again.
 */
#include "resumablerun.h"

#include "crawlqueuestore.h"
#include "crawlstore.h"
#include "partialrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qm::history {

namespace {

QStringList stringsOf(const QJsonValue &value)
{
    QStringList strings;
    for (const QJsonValue &item : value.toArray())
        strings.append(item.toString());
    return strings;
}

qm::text::Failure<StoreError> refuse(qint64 run, const QString &why)
{
    return {StoreError::NotResumable, QStringLiteral("run %1 cannot go on: %2").arg(run).arg(why)};
}

} // namespace

// A missing key falls back to a default: "parallel" 4, "timeout" 30, "maxPages" 0, and "depth" the
// scope's default. Text that is not valid JSON parses to an empty object and so gives every
// default.
qm::site::SiteCrawlOptions optionsFromSettings(const QString &settingsJson)
{
    const QJsonObject settings = QJsonDocument::fromJson(settingsJson.toUtf8()).object();
    qm::site::SiteCrawlOptions options;
    options.mode = qm::site::LinkMode::Standard;
    options.parallelRequests = settings.value(QStringLiteral("parallel")).toInt(4);
    options.timeoutSeconds = settings.value(QStringLiteral("timeout")).toInt(30);
    options.maxPages = settings.value(QStringLiteral("maxPages")).toInt(0);
    options.checkExternal = settings.value(QStringLiteral("checkExternal")).toBool();
    options.checkResources = settings.value(QStringLiteral("checkResources")).toBool();
    // Only the presence of "sitemaps" counts here; its named list and start flag are not read
    // back.
    options.sitemaps.check = settings.contains(QStringLiteral("sitemaps"));
    qm::site::CrawlScope &scope = options.scope;
    scope.depth =
        settings.value(QStringLiteral("depth")).toInt(qm::site::CrawlScope::kDefaultDepth);
    scope.include = stringsOf(settings.value(QStringLiteral("include")));
    scope.exclude = stringsOf(settings.value(QStringLiteral("exclude")));
    scope.subdomains = settings.value(QStringLiteral("subdomains")).toBool();
    for (const QJsonValue &header : settings.value(QStringLiteral("headers")).toArray()) {
        const QJsonObject entry = header.toObject();
        options.requests.headers.append({entry.value(QStringLiteral("name")).toString(),
                                         entry.value(QStringLiteral("value")).toString()});
    }
    // Cookie values were never stored, so each name comes back with an empty value for the caller
    // to fill in.
    for (const QString &name : stringsOf(settings.value(QStringLiteral("cookies"))))
        options.requests.cookies.append({name, QString()});
    options.requests.authUser = settings.value(QStringLiteral("authUser")).toString();
    return options;
}

StoreResult<ResumableRun> resumableRun(CrawlStore &store, qint64 run)
{
    StoreResult<CrawlRun> found = store.run(run);
    if (!found)
        return found.failure();
    ResumableRun resumable;
    resumable.run = found.value();
    const CrawlRun &stored = resumable.run;
    // The refusals run in order and the first that applies is reported. For example, a finished
    // "stopped" run with reason "page limit" passes the mode and outcome checks and is refused by
    // the page-limit check.
    if (stored.mode != QStringLiteral("standard"))
        return refuse(run, QStringLiteral("it is a %1 run; only standard runs and audits keep "
                                          "their queue")
                               .arg(stored.mode));
    // A finished run is accepted only when its outcome is "stopped"; a run that never ended passes
    // both end checks.
    if (stored.finished && stored.outcome != QStringLiteral("stopped"))
        return refuse(run, QStringLiteral("it is finished (%1)").arg(stored.outcome));
    if (stored.finished && stored.stopReason == stopReasonText(StopReason::PageLimit))
        return refuse(run, QStringLiteral("it stopped at its page limit"));
    resumable.options = optionsFromSettings(stored.settings);
    // optionsFromSettings() does not read "render", so it is looked up in the stored JSON itself.
    if (QJsonDocument::fromJson(stored.settings.toUtf8()).object().value(u"render").toBool())
        return refuse(run, QStringLiteral("it ran the pages' scripts, which a continued run "
                                          "does not"));
    if (resumable.options.checks() || resumable.options.sitemaps.check)
        return refuse(run, QStringLiteral("it checked sitemaps or the links off its pages, "
                                          "which a continued run cannot check the same way"));
    // The queue store's answer both confirms that a queue is kept (its failure is passed on
    // unchanged) and says whether the run was audited, which the options then carry.
    const StoreResult<bool> audited = CrawlQueueStore(store).checkQueue(run);
    if (!audited)
        return audited.failure();
    resumable.options.audit = audited.value();
    // Only headers that isSecretHeader() marks are listed. runSettings() uses the same test to
    // leave out a value, so these are exactly the headers stored without one.
    for (const qm::web::SiteRequests::Header &header : resumable.options.requests.headers) {
        if (qm::web::isSecretHeader(header.name))
            resumable.secretHeaders.append(header.name);
    }
    for (const qm::web::SiteRequests::Cookie &cookie : resumable.options.requests.cookies)
        resumable.cookies.append(cookie.name);
    return resumable;
}

} // namespace qm::history
