#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

namespace qm::web {

// What the user adds to the requests a crawl sends its own site: headers, cookies and HTTP
// Basic credentials. Never sent to another host, nor to a redirect's target off the site.
struct SiteRequests
{
    struct Header
    {
        QString name;
        QString value;
        friend bool operator==(const Header &, const Header &) = default;
    };
    struct Cookie
    {
        QString name;
        QString value;
        friend bool operator==(const Cookie &, const Cookie &) = default;
    };

    QList<Header> headers;
    QList<Cookie> cookies;
    QString authUser;     // empty: no Basic credentials
    QString authPassword; // held in memory only: never written, never logged

    bool isEmpty() const { return headers.isEmpty() && cookies.isEmpty() && authUser.isEmpty(); }
    // The header lines to add, in order: the user's, then Cookie and Authorization.
    QList<std::pair<QByteArray, QByteArray>> wireHeaders() const;

    friend bool operator==(const SiteRequests &, const SiteRequests &) = default;
};

// Which addresses may receive them.
using RequestTargetCheck = std::function<bool(const QUrl &url)>;

// A header as "Name: value": the name an HTTP token, the value without control characters
// (a line break would let a value write headers of its own). Empty `why` when it is usable.
SiteRequests::Header parseHeader(const QString &text, QString *why);
// A cookie as "name=value", by the same rules as a Set-Cookie pair.
SiteRequests::Cookie parseCookie(const QString &text, QString *why);

// Headers whose value is a secret: kept out of stored settings and logs.
bool isSecretHeader(const QString &name);

} // namespace qm::web
