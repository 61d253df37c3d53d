#include "pagekey.h"

#include <QUrl>

namespace qm::history {

QString pageKey(const QString &address)
{
    QUrl url(address.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return address.toCaseFolded();
    url = url.adjusted(QUrl::NormalizePathSegments | QUrl::RemoveFragment);
    url.setScheme(scheme);
    url.setHost(url.host().toLower());
    if ((scheme == u"http" && url.port() == 80) || (scheme == u"https" && url.port() == 443))
        url.setPort(-1);
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    return url.toString(QUrl::FullyEncoded);
}

} // namespace qm::history
