#include "redirecthop.h"

namespace qm::web {

bool isRedirectStatus(int httpStatus)
{
    switch (httpStatus) {
    case 301:
    case 302:
    case 303:
    case 305:
    case 307:
    case 308:
        return true;
    default:
        return false;
    }
}

// The errors and their texts are those the network layer gives when it follows redirects itself.
RedirectHop nextRedirectHop(const QUrl &current, const QByteArray &location, int hopsSoFar,
                            int maxHops)
{
    RedirectHop hop;
    const QUrl url = QUrl::fromEncoded(location.trimmed());
    if (!url.isValid()) {
        hop.errorNumber = kUnsupportedScheme;
        hop.errorText = QStringLiteral("Unknown protocol specified");
        return hop;
    }
    if (hopsSoFar >= maxHops) {
        hop.errorNumber = kTooManyRedirects;
        hop.errorText = QStringLiteral("Too many redirects");
        return hop;
    }
    const QUrl target = url.isRelative() ? current.resolved(url) : url;
    const QString scheme = target.scheme();
    if (scheme != u"http" && scheme != u"https") {
        hop.errorNumber = kUnsupportedScheme;
        hop.errorText = QStringLiteral("Unknown protocol specified");
        return hop;
    }
    if (current.scheme() == u"https" && scheme == u"http") {
        hop.errorNumber = kTooManyRedirects;
        hop.errorText = QStringLiteral("Insecure redirect");
        return hop;
    }
    hop.target = target;
    return hop;
}

} // namespace qm::web
