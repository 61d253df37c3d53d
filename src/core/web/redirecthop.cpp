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

namespace {

RedirectHop refused(FetchError error, const QString &detail = {})
{
    RedirectHop hop;
    hop.errorNumber = error;
    hop.errorText = fetchErrorText(error, detail).sentence;
    return hop;
}

} // namespace

QUrl chainKey(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments);
}

// The errors and their texts are those the network layer gives when it follows redirects
// itself; a loop it would only find at its limit on hops is named at once.
RedirectHop nextRedirectHop(const QUrl &current, const QByteArray &location, int hopsSoFar,
                            int maxHops, const QList<QUrl> &chain)
{
    const QUrl url = QUrl::fromEncoded(location.trimmed());
    if (!url.isValid())
        return refused(kUnsupportedScheme);
    if (hopsSoFar >= maxHops)
        return refused(kTooManyRedirects);
    const QUrl target = url.isRelative() ? current.resolved(url) : url;
    const QString scheme = target.scheme();
    if (scheme != u"http" && scheme != u"https")
        return refused(kUnsupportedScheme);
    if (current.scheme() == u"https" && scheme == u"http")
        return refused(kTooManyRedirects, QStringLiteral("Insecure redirect"));
    if (chain.contains(chainKey(target)))
        return refused(kRedirectLoop, target.toString());
    RedirectHop hop;
    hop.target = target;
    return hop;
}

} // namespace qm::web
