#pragma once

#include "fetchresult.h"
#include "hostpacer.h"
#include "politenesssettings.h"
#include "robotsrules.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>

#include <deque>
#include <map>
#include <optional>

class QTimer;
class QUrl;

namespace qm::web {

class GateWire;
struct FetchRequest;

// The polite side of a PageFetcher for one run. A request waits here until its host's
// robots.txt is known (it is fetched once, before anything else of that host) and the host's
// pace lets it go; a request robots.txt disallows is refused without being sent. A host that
// answers 429 or 503 is left alone for its Retry-After, then the request goes again first.
// All waiting is done by timers on the event loop.
class PoliteGate : public QObject
{
    Q_OBJECT
public:
    PoliteGate(GateWire &wire, const PolitenessSettings &settings, QObject *parent);
    ~PoliteGate() override;

    const PolitenessSettings &settings() const { return m_settings; }
    const QString &productToken() const { return m_productToken; }
    PoliteCounts counts() const { return m_counts; }

    // Takes a request that is ready to go, or the next hop of a redirect: it is sent now,
    // refused, or held.
    void admit(FetchRequest *request);
    // Whether an answer with this status is to be asked again.
    bool mayRetry(const FetchRequest *request, int httpStatus) const;
    // Holds a request whose answer was 429 or 503 until the host may be asked again.
    void retry(FetchRequest *request, const QByteArray &retryAfter);
    // What robots.txt says of an address, when its host's file has been read; nothing when it
    // has not (or robots.txt is not obeyed: then everything is allowed). Asks for nothing.
    std::optional<bool> robotsAllow(const QUrl &url) const;
    // Lets go of every held request, in no particular order, and abandons robots.txt fetches.
    QList<FetchRequest *> releaseAll();

private:
    struct Host;

    Host &hostFor(const QUrl &url);
    void fetchRobots(Host &host, const QUrl &url);
    void onRobots(Host &host, const FetchResult &result);
    void pass(Host &host, FetchRequest *request);
    void pump(Host &host);
    qint64 nowMs() const { return m_clock.elapsed(); }

    GateWire &m_wire;
    PolitenessSettings m_settings;
    QString m_productToken;
    QElapsedTimer m_clock;
    std::map<QString, Host> m_hosts; // by scheme, host and port; never erased while the gate lives
    PoliteCounts m_counts;
};

} // namespace qm::web
