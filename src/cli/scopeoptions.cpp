/*
 * Declares the crawl scope and request options and reads them into SiteCrawlOptions.
 * readScopeOptions fills the scope first: depth, include and exclude patterns, and the subdomains
 * flag. It then hands off to readRequests for headers, cookies and --auth, and stops at the first
 * refused value after printing why. Options not given leave the depth as it was, empty the include
 * and exclude lists, and clear subdomains.
 */
#include "scopeoptions.h"

#include "arguments.h"
#include "output.h"
#include "passwordprompt.h"

#include <QCommandLineParser>

#include <algorithm>

namespace qm::cli {

namespace {

const QString kDepth = QStringLiteral("depth");
const QString kInclude = QStringLiteral("include");
const QString kExclude = QStringLiteral("exclude");
const QString kSubdomains = QStringLiteral("subdomains");
const QString kHeader = QStringLiteral("header");
const QString kCookie = QStringLiteral("cookie");
const QString kAuth = QStringLiteral("auth");

// Depth 0 means no limit, as the help text says; the largest accepted value is a million steps.
constexpr NumberRange kDepthRange{0, 1'000'000};

bool readPatterns(const QCommandLineParser &parser, const QString &command, const QString &option,
                  QStringList *patterns)
{
    *patterns = parser.values(option);
    for (const QString &pattern : std::as_const(*patterns)) {
        // Patterns are checked one by one, and the first one that is not a valid regular
        // expression is reported with its reason.
        const QString why = qm::site::patternError(pattern);
        if (!why.isEmpty()) {
            printErrorLine(QStringLiteral("%1: --%2 takes a regular expression; \"%3\" is not "
                                          "one: %4.")
                               .arg(command, option, pattern, why));
            return false;
        }
    }
    return true;
}

bool readRequests(const QCommandLineParser &parser, const QString &command,
                  qm::web::SiteRequests *requests)
{
    // A parse reports a refusal through why, which is checked after each call.
    QString why;
    for (const QString &text : parser.values(kHeader)) {
        const qm::web::SiteRequests::Header header = qm::web::parseHeader(text, &why);
        if (!why.isEmpty()) {
            printErrorLine(command + QStringLiteral(": --header ") + why + u'.');
            return false;
        }
        // Headers and cookies are appended to what requests already holds, in the order given.
        requests->headers.append(header);
    }
    for (const QString &text : parser.values(kCookie)) {
        const qm::web::SiteRequests::Cookie cookie = qm::web::parseCookie(text, &why);
        if (!why.isEmpty()) {
            printErrorLine(command + QStringLiteral(": --cookie ") + why + u'.');
            return false;
        }
        requests->cookies.append(cookie);
    }
    // Without --auth, no password is asked for.
    if (!parser.isSet(kAuth))
        return true;
    const QString user = parser.value(kAuth);
    // The user name must be non-empty and hold no colon, because HTTP Basic joins user and
    // password with one. It must also hold no control character below 0x20 and no DEL.
    const bool usable = !user.isEmpty() && !user.contains(u':') &&
                        std::none_of(user.cbegin(), user.cend(),
                                     [](QChar c) { return c.unicode() < 0x20 || c == u'\x7f'; });
    if (!usable) {
        printErrorLine(command + QStringLiteral(": --auth takes a user name without a colon or "
                                                "control characters."));
        return false;
    }
    // The password is asked for only after the user name has passed, so a bad name never prompts.
    const std::optional<QString> password = authPassword(user);
    if (!password) {
        printErrorLine(command + QStringLiteral(": --auth needs a password: set "
                                                "QUILLOMAT_PASSWORD or run on a terminal."));
        return false;
    }
    requests->authUser = user;
    requests->authPassword = *password;
    return true;
}

} // namespace

// Help text for each option; the --depth text shows CrawlScope's default depth.
QList<QCommandLineOption> scopeOptions()
{
    return {
        {kDepth,
         QStringLiteral("Link steps from the start page to crawl (default %1; 0: no limit).")
             .arg(qm::site::CrawlScope::kDefaultDepth),
         QStringLiteral("N")},
        {kInclude,
         QStringLiteral("Crawl only addresses this regular expression matches (repeatable; the "
                        "start page is always crawled)."),
         QStringLiteral("REGEX")},
        {kExclude,
         QStringLiteral("Leave out addresses this regular expression matches (repeatable)."),
         QStringLiteral("REGEX")},
        {kSubdomains, QStringLiteral("Hosts under the start host's registrable domain are part "
                                     "of the site.")},
        {kHeader,
         QStringLiteral("Send this header to the site (repeatable; never to other hosts)."),
         QStringLiteral("\"Name: value\"")},
        {kCookie,
         QStringLiteral("Send this cookie to the site (repeatable; never to other hosts)."),
         QStringLiteral("name=value")},
        {kAuth,
         QStringLiteral("Log in to the site with HTTP Basic as USER; the password comes from "
                        "QUILLOMAT_PASSWORD or is asked on the terminal."),
         QStringLiteral("USER")},
    };
}

bool anyScopeOption(const QCommandLineParser &parser)
{
    // The same seven options that scopeOptions declares.
    const QStringList names{kDepth, kInclude, kExclude, kSubdomains, kHeader, kCookie, kAuth};
    return std::any_of(names.cbegin(), names.cend(),
                       [&parser](const QString &name) { return parser.isSet(name); });
}

bool readScopeOptions(const QCommandLineParser &parser, const QString &command,
                      qm::site::SiteCrawlOptions *options)
{
    qm::site::CrawlScope &scope = options->scope;
    // Depth is set only when given, so otherwise the scope keeps its default.
    if (parser.isSet(kDepth)) {
        const auto depth = readNumberOption(parser, command, kDepth, kDepthRange);
        if (!depth)
            return false;
        // The cast is safe for an int because the range tops out at 1,000,000.
        scope.depth = int(*depth);
    }
    if (!readPatterns(parser, command, kInclude, &scope.include) ||
        !readPatterns(parser, command, kExclude, &scope.exclude))
        return false;
    // Set or cleared every time, so only --subdomains turns it on.
    scope.subdomains = parser.isSet(kSubdomains);
    return readRequests(parser, command, &options->requests);
}

} // namespace qm::cli
