#pragma once

#include <QNetworkProxyFactory>
#include <QStringList>
#include <QUrl>

namespace qm::web {

// Where the jobs' requests go through, as other Linux tools read it: http_proxy for http
// addresses, https_proxy (or HTTPS_PROXY) for https ones, no_proxy (or NO_PROXY) naming the
// hosts reached directly. A proxy set in the program's options takes the place of both
// variables. HTTP_PROXY in capitals is not read: a CGI-style environment fills it from a
// request's Proxy header.
struct ProxyConfig
{
    QUrl httpProxy;
    QUrl httpsProxy;
    QStringList noProxy; // host names, ".domain" or "domain" for it and its subdomains, "*"

    // Reads the process's environment.
    static ProxyConfig fromEnvironment();
    // The environment with `configured` (from the options) in place of its proxies, when set.
    static ProxyConfig withConfigured(const ProxyConfig &environment, const QUrl &configured);

    // The proxy for a request to `url`, or none: loopback hosts and no_proxy hosts are
    // reached directly.
    QNetworkProxy proxyFor(const QUrl &url) const;
};

// A proxy address from its text ("host:port", "http://host:port"); invalid when unusable.
QUrl proxyUrlFromText(const QString &text);

// The proxy set in the program's options for every job's requests, or none (an empty URL).
// Read by each fetcher as it makes its network managers.
void setConfiguredProxy(const QUrl &proxy);
QUrl configuredProxy();

// Gives each request the proxy the environment (read once, as the factory is made) and the
// options (read at each request, so a change applies to the next one) name.
class ConfigProxyFactory : public QNetworkProxyFactory
{
public:
    ConfigProxyFactory() : m_environment(ProxyConfig::fromEnvironment()) {}
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override;

private:
    ProxyConfig m_environment;
};

} // namespace qm::web
