/*
 * Checks crawl settings as a whole and turns them into the scope and request parts a crawl uses.
 * crawlSettingsProblem returns the first problem it meets, in a fixed order: depth, include
 * patterns, exclude patterns, headers, cookies, then user name. An empty text means every check
 * passed. siteRequestsOf quietly leaves out any header or cookie line that does not parse, so
 * running the check first is what lets such lines be reported.
 */
#include "gui/site/crawlsettings.h"

#include <algorithm>

namespace qm::gui {

namespace {

bool isUsableUser(const QString &user)
{
    // Refuses a colon anywhere and any character below 0x20 or equal to DEL (0x7f); an empty name
    // passes.
    return !user.contains(u':') && std::none_of(user.cbegin(), user.cend(), [](QChar c) {
        return c.unicode() < 0x20 || c == u'\x7f';
    });
}

QString patternProblem(const QStringList &patterns, const QString &what)
{
    // Only the first pattern that fails is reported, with its kind and the parser's reason.
    for (const QString &pattern : patterns) {
        const QString why = site::patternError(pattern);
        if (!why.isEmpty())
            return QStringLiteral("The %1 pattern \"%2\" is not a regular expression: %3.")
                .arg(what, pattern, why);
    }
    return {};
}

} // namespace

QString crawlSettingsProblem(const CrawlSettings &settings)
{
    if (settings.depth < 0)
        return QStringLiteral("The depth is a number of link steps, 0 for no limit.");
    QString problem = patternProblem(settings.include, QStringLiteral("include"));
    if (problem.isEmpty())
        problem = patternProblem(settings.exclude, QStringLiteral("exclude"));
    if (!problem.isEmpty())
        return problem;
    QString why;
    for (const QString &line : settings.headers) {
        web::parseHeader(line, &why);
        if (!why.isEmpty())
            return QStringLiteral("Header \"%1\": a header %2.").arg(line, why);
    }
    for (const QString &line : settings.cookies) {
        web::parseCookie(line, &why);
        if (!why.isEmpty())
            return QStringLiteral("Cookie \"%1\": a cookie %2.").arg(line, why);
    }
    if (!isUsableUser(settings.authUser))
        return QStringLiteral("The user name may hold no colon and no control characters.");
    return {};
}

site::CrawlScope crawlScopeOf(const CrawlSettings &settings)
{
    site::CrawlScope scope;
    scope.depth = settings.depth;
    scope.include = settings.include;
    scope.exclude = settings.exclude;
    scope.subdomains = settings.subdomains;
    return scope;
}

web::SiteRequests siteRequestsOf(const CrawlSettings &settings, const QString &password)
{
    web::SiteRequests requests;
    QString why;
    for (const QString &line : settings.headers) {
        const web::SiteRequests::Header header = web::parseHeader(line, &why);
        if (why.isEmpty())
            requests.headers.append(header);
    }
    for (const QString &line : settings.cookies) {
        const web::SiteRequests::Cookie cookie = web::parseCookie(line, &why);
        if (why.isEmpty())
            requests.cookies.append(cookie);
    }
    // Without a user name the password is left out entirely, even when one is given.
    if (!settings.authUser.isEmpty()) {
        requests.authUser = settings.authUser;
        requests.authPassword = password;
    }
    return requests;
}

bool isSecretHeaderLine(const QString &line)
{
    // Only the part before the first colon is checked, trimmed, so " X-Token : abc" checks
    // "X-Token"; a line with no colon is checked whole.
    return web::isSecretHeader(line.section(u':', 0, 0).trimmed());
}

} // namespace qm::gui
