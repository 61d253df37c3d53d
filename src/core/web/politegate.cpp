#include "politegate.h"

#include "pagefetcher.h"
#include "retryafter.h"

#include <QTimer>
#include <QUrl>

namespace qm::web {

namespace {

const QString kDefaultProductToken = QStringLiteral("Quillomat");

QString hostKey(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == u"https" ? 443 : 80);
    return scheme + u"://" + url.host().toLower() + u':' + QString::number(port);
}

} // namespace

struct PoliteGate::Host
{
    enum class Robots
    {
        Unknown,
        Fetching,
        Known
    };
    Robots robots = Robots::Unknown;
    RobotsRules rules;
    FetchResult robotsFailure; // a robots.txt that could not be fetched at all
    FetchReply *robotsReply = nullptr;
    std::deque<FetchReply *> waitingForRobots;
    std::deque<FetchReply *> queue; // allowed, waiting for the host's pace
    HostPacer pacer;
    QTimer *timer = nullptr;
};

PoliteGate::PoliteGate(GateWire &wire, const PolitenessSettings &settings, QObject *parent)
    : QObject(parent), m_wire(wire), m_settings(settings),
      m_productToken(productTokenOf(settings.userAgent))
{
    if (m_productToken.isEmpty())
        m_productToken = kDefaultProductToken;
    m_settings.requestsPerSecond =
        std::clamp(settings.requestsPerSecond, 0, PolitenessSettings::kMaxRequestsPerSecond);
    m_clock.start();
}

PoliteGate::~PoliteGate() = default;

PoliteGate::Host &PoliteGate::hostFor(const QUrl &url)
{
    const auto [it, added] = m_hosts.try_emplace(hostKey(url));
    Host &host = it->second;
    if (added) {
        host.pacer.setIntervalMs(pacingIntervalMs(m_settings.requestsPerSecond));
        host.timer = new QTimer(this);
        host.timer->setSingleShot(true);
        host.timer->setTimerType(Qt::PreciseTimer);
        connect(host.timer, &QTimer::timeout, this, [this, &host] { pump(host); });
    }
    return host;
}

void PoliteGate::admit(FetchReply *reply)
{
    Host &host = hostFor(reply->url());
    if (m_settings.respectRobots) {
        if (host.robots == Host::Robots::Unknown)
            fetchRobots(host, reply->url());
        if (host.robots == Host::Robots::Fetching) {
            m_wire.waitForRobots(reply);
            host.waitingForRobots.push_back(reply);
            return;
        }
    }
    pass(host, reply);
}

// Sends a request on its way, or refuses it when robots.txt disallows it.
void PoliteGate::pass(Host &host, FetchReply *reply)
{
    if (m_settings.respectRobots && !host.rules.allows(reply->url())) {
        ++m_counts.refused;
        // A host that could not be reached for robots.txt fails for that reason.
        if (!host.robotsFailure.ok())
            m_wire.refuse(reply, host.robotsFailure.errorNumber, host.robotsFailure.errorText);
        else
            m_wire.refuse(reply, kDisallowedByRobots, fetchErrorText(kDisallowedByRobots).sentence);
        return;
    }
    host.queue.push_back(reply);
    pump(host);
}

void PoliteGate::fetchRobots(Host &host, const QUrl &url)
{
    QUrl robotsUrl;
    robotsUrl.setScheme(url.scheme());
    robotsUrl.setHost(url.host());
    robotsUrl.setPort(url.port());
    robotsUrl.setPath(QStringLiteral("/robots.txt"));
    host.robots = Host::Robots::Fetching;
    host.robotsReply = m_wire.robotsRequest(robotsUrl);
    ++m_counts.robotsRequests;
    connect(host.robotsReply, &FetchReply::finished, this,
            [this, &host](const FetchResult &result) { onRobots(host, result); });
    host.queue.push_front(host.robotsReply);
    pump(host);
}

void PoliteGate::onRobots(Host &host, const FetchResult &result)
{
    host.robotsReply = nullptr;
    host.rules = robotsRulesFor(result, m_productToken);
    host.robotsFailure = FetchResult();
    if (!result.ok() && !isRedirectFailure(result.errorNumber))
        host.robotsFailure = result;
    host.robots = Host::Robots::Known;
    if (const auto delay = host.rules.crawlDelaySeconds()) {
        const qint64 delayMs =
            std::min<qint64>(qint64(*delay * 1000.0), PolitenessSettings::kLongestCrawlDelayMs);
        host.pacer.setIntervalMs(std::max(host.pacer.intervalMs(), delayMs));
    }
    std::deque<FetchReply *> waiting;
    waiting.swap(host.waitingForRobots);
    for (FetchReply *reply : waiting)
        pass(host, reply);
}

void PoliteGate::pump(Host &host)
{
    while (!host.queue.empty()) {
        const qint64 now = nowMs();
        const qint64 next = host.pacer.nextStartMs(now);
        if (next > now) {
            startTimeoutTimer(host.timer, next - now);
            return;
        }
        FetchReply *reply = host.queue.front();
        host.queue.pop_front();
        host.pacer.recordStart(now);
        m_wire.send(reply);
    }
}

bool PoliteGate::mayRetry(const FetchReply *reply, int httpStatus) const
{
    return (httpStatus == 429 || httpStatus == 503) && !reply->isOwnRequest() &&
           reply->retries() < PolitenessSettings::kRetries;
}

void PoliteGate::retry(FetchReply *reply, const QByteArray &retryAfter)
{
    ++m_counts.retries;
    Host &host = hostFor(reply->url());
    host.pacer.holdUntil(nowMs() + retryAfterMs(retryAfter, QDateTime::currentDateTimeUtc()));
    host.queue.push_front(reply);
    pump(host);
}

QList<FetchReply *> PoliteGate::releaseAll()
{
    QList<FetchReply *> released;
    for (auto &[key, host] : m_hosts) {
        host.timer->stop();
        for (FetchReply *reply : host.waitingForRobots)
            released.append(reply);
        for (FetchReply *reply : host.queue) {
            if (reply != host.robotsReply)
                released.append(reply);
        }
        host.waitingForRobots.clear();
        host.queue.clear();
        if (host.robotsReply) {
            // Read afresh by the next request to this host.
            host.robotsReply->disconnect(this);
            m_wire.abandon(host.robotsReply);
            host.robotsReply = nullptr;
            host.robots = Host::Robots::Unknown;
        }
    }
    return released;
}

} // namespace qm::web
