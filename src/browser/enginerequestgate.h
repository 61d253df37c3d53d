#pragma once

#include "web/pagerenderer.h"

#include <QWebEngineUrlRequestInterceptor>

#include <functional>

namespace qm::browser {

// Stands between one engine page and the network: each request the page makes (its scripts,
// styles, the calls its scripts make) is held to the run's robots.txt and counted, and every
// request is told to `onRequest`, so the page's owner knows when its network went quiet.
class EngineRequestGate : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    EngineRequestGate(qm::web::EngineRequestCounts &counts, QObject *parent);

    void setRules(const qm::web::EngineRequestRules &rules) { m_rules = rules; }
    void setOnRequest(std::function<void()> onRequest) { m_onRequest = std::move(onRequest); }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    qm::web::EngineRequestCounts &m_counts;
    qm::web::EngineRequestRules m_rules;
    std::function<void()> m_onRequest;
};

} // namespace qm::browser
