/*
 * Builds the --resume option and turns it into a ResumeRequest. The run number is checked, the
 * store opened, and the run's stored address and crawl options loaded. Options that would change
 * the crawl are refused, because the stored ones are used as they are. The secrets the store never
 * kept are then filled in by giveSecretsAgain from --header, --cookie and the --auth password; any
 * reported failure gives no request.
 */
#include "resumeoptions.h"

#include "arguments.h"
#include "output.h"
#include "passwordprompt.h"

#include "history/crawlstore.h"
#include "history/resumablerun.h"

#include <QCommandLineParser>

#include <algorithm>

namespace qm::cli {

namespace {

const QString kResume = QStringLiteral("resume");

// The options that shape a crawl: a continued run takes its own stored ones.
const QStringList kShapingOptions{
    QStringLiteral("standard"),       QStringLiteral("max-pages"),
    QStringLiteral("parallel"),       QStringLiteral("timeout"),
    QStringLiteral("depth"),          QStringLiteral("include"),
    QStringLiteral("exclude"),        QStringLiteral("subdomains"),
    QStringLiteral("auth"),           QStringLiteral("sitemaps"),
    QStringLiteral("sitemap"),        QStringLiteral("from-sitemap"),
    QStringLiteral("check-external"), QStringLiteral("check-resources"),
    QStringLiteral("render")};

// Puts values given again into requests, which already holds the run's stored headers and cookies;
// it only changes entries the run sent and never adds any. It then checks that no secret header or
// cookie is left empty, and last of all fetches a password when the run logged in.
bool giveSecretsAgain(const QCommandLineParser &parser, const QString &command,
                      const history::ResumableRun &stored, qm::web::SiteRequests *requests)
{
    QString why;
    for (const QString &text : parser.values(QStringLiteral("header"))) {
        const qm::web::SiteRequests::Header given = qm::web::parseHeader(text, &why);
        const auto stored =
            std::find_if(requests->headers.begin(), requests->headers.end(),
                         [&](const qm::web::SiteRequests::Header &h) {
                             // Header names match without regard to case, so "authorization"
                             // replaces the value of a stored "Authorization".
                             return h.name.compare(given.name, Qt::CaseInsensitive) == 0;
                         });
        // Refused when the text does not parse, names a header the run did not send, or names a
        // header that is not secret; a plain header's stored value is never replaced.
        if (!why.isEmpty() || stored == requests->headers.end() ||
            !qm::web::isSecretHeader(given.name)) {
            printErrorLine(command + QStringLiteral(": with --resume, --header only gives again "
                                                    "the value of a secret header the run sent."));
            return false;
        }
        // Only the value changes; the stored name and its place in the list are kept.
        stored->value = given.value;
    }
    for (const QString &text : parser.values(QStringLiteral("cookie"))) {
        const qm::web::SiteRequests::Cookie given = qm::web::parseCookie(text, &why);
        const auto stored = std::find_if(
            requests->cookies.begin(), requests->cookies.end(),
            [&](const qm::web::SiteRequests::Cookie &c) { return c.name == given.name; });
        if (!why.isEmpty() || stored == requests->cookies.end()) {
            printErrorLine(command + QStringLiteral(": with --resume, --cookie only gives again "
                                                    "the value of a cookie the run sent."));
            return false;
        }
        stored->value = given.value;
    }
    QStringList missing;
    for (const qm::web::SiteRequests::Header &header : std::as_const(requests->headers)) {
        // A secret header still empty here was neither stored nor given again above.
        if (stored.secretHeaders.contains(header.name) && header.value.isEmpty())
            missing.append(QStringLiteral("--header \"%1: ...\"").arg(header.name));
    }
    for (const qm::web::SiteRequests::Cookie &cookie : std::as_const(requests->cookies)) {
        // Every cookie counts here, not only secret ones: any stored cookie with an empty value
        // must be given again.
        if (cookie.value.isEmpty())
            missing.append(QStringLiteral("--cookie \"%1=...\"").arg(cookie.name));
    }
    if (!missing.isEmpty()) {
        // All missing secrets are listed in one message, for example --header "Authorization:
        // ...", --cookie "sid=...", so a single retry can give them all.
        printErrorLine(command + QStringLiteral(": run %1 sent secrets that were never stored; "
                                                "give them again: %2.")
                                     .arg(stored.run.id)
                                     .arg(missing.join(QStringLiteral(", "))));
        return false;
    }
    // The password is asked again only when the run logged in.
    if (!stored.needsPassword())
        return true;
    const std::optional<QString> password = authPassword(requests->authUser);
    if (!password) {
        printErrorLine(command + QStringLiteral(": run %1 logged in as %2: set "
                                                "QUILLOMAT_PASSWORD or run on a terminal.")
                                     .arg(stored.run.id)
                                     .arg(requests->authUser));
        return false;
    }
    requests->authPassword = *password;
    return true;
}

} // namespace

QCommandLineOption resumeOption()
{
    return {kResume,
            QStringLiteral("Go on with stored run RUN (needs --db) where it stopped, with its "
                           "own settings; give no address."),
            QStringLiteral("RUN")};
}

bool isResuming(const QCommandLineParser &parser)
{
    return parser.isSet(kResume);
}

std::optional<ResumeRequest> readResumeOptions(const QCommandLineParser &parser,
                                               const QString &command, const QString &dbFile)
{
    // The run number must be from 1 to 10^12; any other value gives nothing.
    const auto run = readNumberOption(parser, command, kResume, {1, 1'000'000'000'000});
    if (!run)
        return std::nullopt;
    if (dbFile.isEmpty()) {
        printErrorLine(command + QStringLiteral(": --resume needs --db, the store of the run."));
        return std::nullopt;
    }
    // optionNames lists the options found on the command line, so a shaping option is refused even
    // when given its default value.
    const QStringList given = parser.optionNames();
    for (const QString &name : kShapingOptions) {
        if (given.contains(name)) {
            printErrorLine(command + QStringLiteral(": --resume goes on with the run's own "
                                                    "settings; --%1 cannot change them.")
                                         .arg(name));
            return std::nullopt;
        }
    }
    history::CrawlStore store;
    if (const history::StoreStatus opened = store.open(dbFile); !opened) {
        printErrorLine(command + QStringLiteral(": ") + opened.errorText());
        return std::nullopt;
    }
    history::StoreResult<history::ResumableRun> stored = history::resumableRun(store, *run);
    if (!stored) {
        printErrorLine(command + QStringLiteral(": ") + stored.errorText());
        return std::nullopt;
    }
    // The request starts from the stored options, and the secrets are written into the request's
    // own copy of them.
    ResumeRequest request{*run, stored->run.address, stored->options};
    if (!giveSecretsAgain(parser, command, stored.value(), &request.options.requests))
        return std::nullopt;
    return request;
}

} // namespace qm::cli
