#include "registrabledomain.h"

#include <QHostAddress>
#include <QUrl>

#include <libpsl.h>

namespace qm::web {

namespace {

// The newest list at hand: the system's file when it is newer than the one built in.
const psl_ctx_t *suffixList()
{
    static const psl_ctx_t *const list = [] {
        const psl_ctx_t *latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return list;
}

} // namespace

QString registrableDomain(const QString &host)
{
    const QString lower = host.toLower();
    if (lower.isEmpty() || !QHostAddress(lower).isNull())
        return {};
    const psl_ctx_t *list = suffixList();
    if (!list)
        return {};
    // The list holds names in their A-label (punycode) form as well.
    const QByteArray ascii = QUrl::toAce(lower);
    if (ascii.isEmpty())
        return {};
    const char *domain = psl_registrable_domain(list, ascii.constData());
    return domain ? QString::fromLatin1(domain) : QString();
}

bool isUnderSameDomain(const QString &host, const QString &siteHost)
{
    const QString lowerHost = host.toLower();
    const QString lowerSite = siteHost.toLower();
    if (lowerHost == lowerSite)
        return true;
    const QString domain = registrableDomain(lowerSite);
    return !domain.isEmpty() && registrableDomain(lowerHost) == domain;
}

} // namespace qm::web
