/*
 * Decides which proxy each request uses, from environment variables and one process-wide
 * configured URL guarded by a mutex. ConfigProxyFactory reads the environment once, when it is
 * made. For each query it merges in the configured proxy with withConfigured and asks proxyFor.
 * proxyFor sends loopback and no_proxy hosts directly and otherwise builds an HTTP or SOCKS5
 * QNetworkProxy.
 */
#include "environmentproxy.h"

#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>

namespace qm::web {

namespace {

QString firstSet(const char *lower, const char *upper)
{
    QString value = qEnvironmentVariable(lower).trimmed();
    // The capitals variant is read only when the lower-case one is empty after trimming, and never
    // when upper is null.
    if (value.isEmpty() && upper)
        value = qEnvironmentVariable(upper).trimmed();
    return value;
}

bool isLoopbackHost(const QString &host)
{
    const QHostAddress address(host);
    return host == u"localhost" || host.endsWith(u".localhost") ||
           (!address.isNull() && address.isLoopback());
}

bool matchesNoProxy(const QString &host, int port, const QStringList &entries)
{
    for (QString entry : entries) {
        entry = entry.trimmed().toLower();
        if (entry.isEmpty())
            continue;
        if (entry == u"*")
            return true;
        // "host:port" names one port only.
        const qsizetype colon = entry.lastIndexOf(u':');
        // Exactly one colon and no "]" mean a port suffix, so a bare IPv6 entry such as "::1" is
        // not split. "example.com:8080" then matches only port 8080.
        if (colon > 0 && !entry.contains(u']') && entry.count(u':') == 1) {
            if (entry.mid(colon + 1).toInt() != port)
                continue;
            entry.truncate(colon);
        }
        if (entry.startsWith(u'.'))
            entry.remove(0, 1);
        // The dot prefix keeps "example.com" from matching "badexample.com" while it still matches
        // "a.example.com".
        if (host == entry || host.endsWith(u'.' + entry))
            return true;
    }
    return false;
}

QMutex configuredMutex;
QUrl configuredProxyUrl;

} // namespace

QUrl proxyUrlFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QUrl url(trimmed.contains(u"://") ? trimmed : QStringLiteral("http://") + trimmed,
             QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != u"http" && url.scheme() != u"socks5"))
        return {};
    return url;
}

ProxyConfig ProxyConfig::fromEnvironment()
{
    ProxyConfig config;
    config.httpProxy = proxyUrlFromText(firstSet("http_proxy", nullptr));
    config.httpsProxy = proxyUrlFromText(firstSet("https_proxy", "HTTPS_PROXY"));
    config.noProxy = firstSet("no_proxy", "NO_PROXY").split(u',', Qt::SkipEmptyParts);
    return config;
}

ProxyConfig ProxyConfig::withConfigured(const ProxyConfig &environment, const QUrl &configured)
{
    ProxyConfig config = environment;
    // Only the proxies are replaced; the environment's no_proxy list still applies.
    if (configured.isValid() && !configured.host().isEmpty())
        config.httpProxy = config.httpsProxy = configured;
    return config;
}

QNetworkProxy ProxyConfig::proxyFor(const QUrl &url) const
{
    const QUrl &proxy = url.scheme() == u"https" ? httpsProxy : httpProxy;
    const QString host = url.host().toLower();
    if (!proxy.isValid() || isLoopbackHost(host) ||
        matchesNoProxy(host, url.port(url.scheme() == u"https" ? 443 : 80), noProxy))
        return QNetworkProxy(QNetworkProxy::NoProxy);
    const auto type =
        proxy.scheme() == u"socks5" ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy;
    // Without an explicit port, a SOCKS5 proxy uses 1080 and an HTTP proxy uses 80; the user name
    // and password are passed decoded.
    return QNetworkProxy(type, proxy.host(),
                         quint16(proxy.port(type == QNetworkProxy::Socks5Proxy ? 1080 : 80)),
                         proxy.userName(QUrl::FullyDecoded), proxy.password(QUrl::FullyDecoded));
}

void setConfiguredProxy(const QUrl &proxy)
{
    const QMutexLocker lock(&configuredMutex);
    configuredProxyUrl = proxy;
}

QUrl configuredProxy()
{
    const QMutexLocker lock(&configuredMutex);
    return configuredProxyUrl;
}

QList<QNetworkProxy> ConfigProxyFactory::queryProxy(const QNetworkProxyQuery &query)
{
    return {ProxyConfig::withConfigured(m_environment, configuredProxy()).proxyFor(query.url())};
}

} // namespace qm::web
