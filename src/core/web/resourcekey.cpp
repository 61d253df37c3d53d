#include "resourcekey.h"

#include "pagefetcher.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace qm::web {

namespace {

// The path with its "." and ".." segments removed; a ".." at the root is dropped.
QString withoutDotSegments(const QString &path)
{
    const QStringList segments = path.split(u'/');
    QStringList kept;
    for (qsizetype at = 0; at < segments.size(); ++at) {
        const QString &segment = segments.at(at);
        const bool last = at == segments.size() - 1;
        if (segment == u"." || segment == u"..") {
            if (segment == u".." && kept.size() > 1) // never the empty text before the first "/"
                kept.removeLast();
            if (last)
                kept.append(QString());
        } else {
            kept.append(segment);
        }
    }
    return kept.join(u'/');
}

// Scheme and host in lower case, default port and fragment dropped, the path as `path`
// makes it; nothing for text that is no http or https address.
template <typename PathForm> std::optional<QString> keyOf(QUrl url, PathForm path)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    url = url.adjusted(QUrl::RemoveFragment);
    url.setScheme(scheme);
    url.setHost(url.host().toLower());
    if ((scheme == u"http" && url.port() == 80) || (scheme == u"https" && url.port() == 443))
        url.setPort(-1);
    const QString encoded = path(url);
    url.setPath(encoded.isEmpty() ? QStringLiteral("/") : encoded, QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

std::optional<QString> webKey(const QString &address)
{
    return keyOf(QUrl(address.trimmed(), QUrl::TolerantMode),
                 [](const QUrl &url) { return withoutDotSegments(url.path(QUrl::FullyEncoded)); });
}

} // namespace

QString resourceKey(const QString &address)
{
    // A site's pages link the same addresses again and again (its navigation, and one page's
    // parts by fragment), and the key goes through QUrl, the dearest step of reading a link:
    // recent keys are remembered, per thread, a bounded number so memory stays flat on large
    // sites. The fragment never reaches a key, so the look-up leaves it out.
    static constexpr qsizetype kRemembered = 8192;
    static constexpr qsizetype kLongestRemembered = 2048;
    if (address.size() > kLongestRemembered) {
        const auto key = webKey(address);
        return key ? *key : address.toCaseFolded();
    }
    thread_local QHash<QString, std::optional<QString>> remembered;
    const qsizetype fragment = address.indexOf(u'#');
    const QString withoutFragment = fragment < 0 ? address : address.left(fragment);
    auto found = remembered.constFind(withoutFragment);
    if (found == remembered.constEnd()) {
        if (remembered.size() >= kRemembered)
            remembered.clear();
        found = remembered.insert(withoutFragment, webKey(withoutFragment));
    }
    return *found ? **found : address.toCaseFolded();
}

QString requestKey(const QString &address)
{
    FetchError error = kNoError;
    const QUrl url = requestUrlFor(address, &error);
    const auto key = keyOf(url, [](const QUrl &url) {
        return url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded);
    });
    return key ? *key : address.toCaseFolded();
}

} // namespace qm::web
