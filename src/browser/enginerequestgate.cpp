#include "enginerequestgate.h"

#include <QWebEngineUrlRequestInfo>

namespace qm::browser {

EngineRequestGate::EngineRequestGate(qm::web::EngineRequestCounts &counts, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_counts(counts)
{
}

void EngineRequestGate::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    // A crawled page has no business with this computer's files.
    if (scheme == u"file") {
        info.block(true);
        return;
    }
    // Only requests that reach a server are the site's business; data: and blob: are not.
    if (scheme != u"http" && scheme != u"https")
        return;
    if (m_onRequest)
        m_onRequest();
    const std::optional<bool> allowed =
        m_rules.robotsAllow ? m_rules.robotsAllow(url) : std::optional<bool>(true);
    if (allowed && !*allowed) {
        ++m_counts.refused;
        info.block(true);
        return;
    }
    ++m_counts.sent;
    if (!allowed)
        ++m_counts.unchecked;
    if (!m_rules.userAgent.isEmpty())
        info.setHttpHeader("User-Agent", m_rules.userAgent);
}

} // namespace qm::browser
