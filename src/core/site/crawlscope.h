#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace qm::site {

// Which pages a standard crawl takes: how many link steps from the start page, which
// addresses (patterns over the normalised address), and whether the hosts under the start
// host's registrable domain count as the site. The start page is always taken.
struct CrawlScope
{
    static constexpr int kDefaultDepth = 4;

    int depth = kDefaultDepth; // link steps from the start page; 0: no limit
    QStringList include;       // when any: an address must match one of them
    QStringList exclude;       // an address matching one is left out
    bool subdomains = false;

    bool isDefault() const { return *this == CrawlScope(); }
    // Whether a page `steps` link steps from the start may be taken.
    bool allowsDepth(int steps) const { return depth <= 0 || steps <= depth; }

    friend bool operator==(const CrawlScope &, const CrawlScope &) = default;
};

// A pattern as QRegularExpression reads it: empty when it is valid, else why not.
QString patternError(const QString &pattern);

// A scope made ready for one run from its start address.
class ScopeRules
{
public:
    ScopeRules() = default;
    ScopeRules(const CrawlScope &scope, const QString &startAddress);

    // The address's host is the site's: the start host (with or without "www."), or with
    // subdomains any host under its registrable domain. http and https only.
    bool isOnSite(const QUrl &url) const;
    bool isOnSite(const QString &address) const { return isOnSite(QUrl(address)); }
    // The include and exclude patterns let this normalised address in.
    bool admits(const QString &normalisedAddress) const;
    // Whether the site's own headers, cookies and credentials may go to this address: the
    // start host and port (with subdomains, the hosts under its domain), never from https
    // down to http.
    bool receivesSiteRequests(const QUrl &url) const;
    bool allowsDepth(int steps) const { return m_scope.allowsDepth(steps); }
    const CrawlScope &scope() const { return m_scope; }

private:
    bool isSiteHost(const QString &host) const;

    CrawlScope m_scope;
    QString m_host; // the start host, lower case, without a leading "www."
    QString m_startScheme;
    int m_startPort = 0;
    QList<QRegularExpression> m_include;
    QList<QRegularExpression> m_exclude;
};

} // namespace qm::site
