/*
 * Turns a crawl scope into checks for one run. The constructor reduces the start address to a host
 * key, a scheme and an effective port, and compiles the include and exclude patterns once.
 * isOnSite and receivesSiteRequests both go through isSiteHost, while admits applies only the
 * patterns, so callers combine them as they need.
 */
#include "crawlscope.h"

#include "web/registrabledomain.h"

namespace qm::site {

namespace {

QString hostKey(const QString &host)
{
    const QString lower = host.toLower();
    return lower.startsWith(u"www.") ? lower.mid(4) : lower;
}

QList<QRegularExpression> compiled(const QStringList &patterns)
{
    QList<QRegularExpression> expressions;
    for (const QString &pattern : patterns)
        expressions.append(QRegularExpression(pattern));
    return expressions;
}

bool anyMatch(const QList<QRegularExpression> &expressions, const QString &address)
{
    return std::any_of(expressions.cbegin(), expressions.cend(),
                       [&address](const QRegularExpression &expression) {
                           // An invalid pattern matches nothing, so a bad include pattern on its
                           // own lets no address in, and a bad exclude pattern leaves none out.
                           return expression.isValid() && expression.match(address).hasMatch();
                       });
}

int effectivePort(const QUrl &url)
{
    return url.port(url.scheme() == u"https" ? 443 : 80);
}

} // namespace

QString patternError(const QString &pattern)
{
    const QRegularExpression expression(pattern);
    if (expression.isValid())
        return {};
    return QStringLiteral("%1 at offset %2")
        .arg(expression.errorString())
        .arg(expression.patternErrorOffset());
}

ScopeRules::ScopeRules(const CrawlScope &scope, const QString &startAddress)
    : m_scope(scope), m_include(compiled(scope.include)), m_exclude(compiled(scope.exclude))
{
    const QUrl start(startAddress, QUrl::TolerantMode);
    m_host = hostKey(start.host());
    m_startScheme = start.scheme().toLower();
    m_startPort = effectivePort(start);
}

bool ScopeRules::isSiteHost(const QString &host) const
{
    const QString key = hostKey(host);
    if (key == m_host)
        return true;
    // With an empty start host, no other host counts, even with subdomains.
    return m_scope.subdomains && !m_host.isEmpty() && qm::web::isUnderSameDomain(key, m_host);
}

bool ScopeRules::isOnSite(const QUrl &url) const
{
    const QString scheme = url.scheme();
    return (scheme == u"http" || scheme == u"https") && isSiteHost(url.host());
}

bool ScopeRules::admits(const QString &normalisedAddress) const
{
    // With no include patterns, every address passes this test.
    if (!m_include.isEmpty() && !anyMatch(m_include, normalisedAddress))
        return false;
    return !anyMatch(m_exclude, normalisedAddress);
}

bool ScopeRules::receivesSiteRequests(const QUrl &url) const
{
    const QString scheme = url.scheme();
    // https always passes; http passes only when the run started on http.
    if (scheme != u"https" && (scheme != u"http" || m_startScheme == u"https"))
        return false;
    if (!isSiteHost(url.host()))
        return false;
    // Another port on the start host is another server.
    return effectivePort(url) == m_startPort || hostKey(url.host()) != m_host;
}

} // namespace qm::site
