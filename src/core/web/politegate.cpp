/*
 * Stands between the fetcher and the network, one host at a time. admit() either parks a request
 * until its host's robots.txt is read, refuses it, or queues it for the host's pace. pump() sends
 * queued requests through the GateWire when the pacer lets it, and otherwise arms the host's
 * single-shot timer to try again. Hosts are made on first use, keyed by scheme, host and port,
 * each with its own pacer, timer and robots state. retry() pauses a host for its Retry-After and
 * puts the request back first in line; releaseAll() empties every queue and abandons any
 * robots.txt still being fetched.
 */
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
    FetchRequest *robotsFetch = nullptr;
    std::deque<FetchRequest *> waitingForRobots;
    std::deque<FetchRequest *> queue; // allowed, waiting for the host's pace
    HostPacer pacer;
    QTimer *timer = nullptr;
};

PoliteGate::PoliteGate(GateWire &wire, const PolitenessSettings &settings, QObject *parent)
    : QObject(parent), m_wire(wire), m_settings(settings),
      m_productToken(productTokenOf(settings.userAgent))
{
    if (m_productToken.isEmpty())
        m_productToken = kDefaultProductToken;
    // Clamped to 0 through kMaxRequestsPerSecond; each new host's pacing interval is derived from
    // this value.
    m_settings.requestsPerSecond =
        std::clamp(settings.requestsPerSecond, 0, PolitenessSettings::kMaxRequestsPerSecond);
    m_clock.start();
}

PoliteGate::~PoliteGate() = default;

PoliteGate::Host &PoliteGate::hostFor(const QUrl &url)
{
    // try_emplace builds a Host only for a new key. The timer's lambda keeps a reference to this
    // Host, so the entry must stay in place for the gate's whole life.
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

void PoliteGate::admit(FetchRequest *request)
{
    Host &host = hostFor(request->url);
    if (m_settings.respectRobots) {
        // fetchRobots() sets the state to Fetching, so the request that started the fetch waits as
        // well, just below.
        if (host.robots == Host::Robots::Unknown)
            fetchRobots(host, request->url);
        if (host.robots == Host::Robots::Fetching) {
            m_wire.waitForRobots(request);
            host.waitingForRobots.push_back(request);
            return;
        }
    }
    pass(host, request);
}

std::optional<bool> PoliteGate::robotsAllow(const QUrl &url) const
{
    if (!m_settings.respectRobots)
        return true;
    const auto it = m_hosts.find(hostKey(url));
    if (it == m_hosts.end() || it->second.robots != Host::Robots::Known)
        return std::nullopt;
    // A robots.txt that could not be fetched at all allows nothing here; otherwise its rules
    // decide.
    return it->second.robotsFailure.ok() && it->second.rules.allows(url);
}

// Sends a request on its way, or refuses it when robots.txt disallows it.
void PoliteGate::pass(Host &host, FetchRequest *request)
{
    if (m_settings.respectRobots && !host.rules.allows(request->url)) {
        ++m_counts.refused;
        // A host that could not be reached for robots.txt fails for that reason.
        if (!host.robotsFailure.ok())
            m_wire.refuse(request, host.robotsFailure.errorNumber, host.robotsFailure.errorText);
        else
            m_wire.refuse(request, kDisallowedByRobots,
                          fetchErrorText(kDisallowedByRobots).sentence);
        return;
    }
    host.queue.push_back(request);
    pump(host);
}

void PoliteGate::fetchRobots(Host &host, const QUrl &url)
{
    QUrl robotsUrl;
    robotsUrl.setScheme(url.scheme());
    robotsUrl.setHost(url.host());
    // port() is -1 when the address names none, which leaves the robots.txt address without a port
    // too.
    robotsUrl.setPort(url.port());
    robotsUrl.setPath(QStringLiteral("/robots.txt"));
    host.robots = Host::Robots::Fetching;
    host.robotsFetch = m_wire.robotsRequest(robotsUrl);
    ++m_counts.robotsRequests;
    connect(host.robotsFetch->reply, &FetchReply::finished, this,
            [this, &host](const FetchResult &result) { onRobots(host, result); });
    // Put at the front, so robots.txt goes ahead of anything already queued, yet is still paced
    // like any other request.
    host.queue.push_front(host.robotsFetch);
    pump(host);
}

void PoliteGate::onRobots(Host &host, const FetchResult &result)
{
    host.robotsFetch = nullptr;
    host.rules = robotsRulesFor(result, m_productToken);
    host.robotsFailure = FetchResult();
    // A failed redirect is not kept as a failure; only the rules read from the result then apply.
    if (!result.ok() && !isRedirectFailure(result.errorNumber))
        host.robotsFailure = result;
    host.robots = Host::Robots::Known;
    // Crawl-delay can only lengthen the interval, up to kLongestCrawlDelayMs: 2.5 seconds gives
    // 2500 ms, used only when it exceeds the interval set by the rate.
    if (const auto delay = host.rules.crawlDelaySeconds()) {
        const qint64 delayMs =
            std::min<qint64>(qint64(*delay * 1000.0), PolitenessSettings::kLongestCrawlDelayMs);
        host.pacer.setIntervalMs(std::max(host.pacer.intervalMs(), delayMs));
    }
    // Swapped out first, so the member is empty again while pass() runs over the waiting requests.
    std::deque<FetchRequest *> waiting;
    waiting.swap(host.waitingForRobots);
    for (FetchRequest *request : waiting)
        pass(host, request);
}

void PoliteGate::pump(Host &host)
{
    while (!host.queue.empty()) {
        const qint64 now = nowMs();
        const qint64 next = host.pacer.nextStartMs(now);
        // One timer wakes pump() for the time left; until then nothing more is sent to this host.
        if (next > now) {
            startTimeoutTimer(host.timer, next - now);
            return;
        }
        FetchRequest *request = host.queue.front();
        host.queue.pop_front();
        host.pacer.recordStart(now);
        m_wire.send(request);
    }
}

bool PoliteGate::mayRetry(const FetchRequest *request, int httpStatus) const
{
    // Only a caller's request is retried, only on 429 or 503, and only while its retry count is
    // below kRetries.
    return (httpStatus == 429 || httpStatus == 503) && !request->ownRequest &&
           request->retries < PolitenessSettings::kRetries;
}

void PoliteGate::retry(FetchRequest *request, const QByteArray &retryAfter)
{
    ++m_counts.retries;
    Host &host = hostFor(request->url);
    // The hold pauses the whole host, not just this request.
    host.pacer.holdUntil(nowMs() + retryAfterMs(retryAfter, QDateTime::currentDateTimeUtc()));
    host.queue.push_front(request);
    pump(host);
}

QList<FetchRequest *> PoliteGate::releaseAll()
{
    QList<FetchRequest *> released;
    for (auto &[key, host] : m_hosts) {
        host.timer->stop();
        for (FetchRequest *request : host.waitingForRobots)
            released.append(request);
        for (FetchRequest *request : host.queue) {
            // A robots.txt fetch still in the queue is not handed back; it is abandoned below.
            if (request != host.robotsFetch)
                released.append(request);
        }
        host.waitingForRobots.clear();
        host.queue.clear();
        if (host.robotsFetch) {
            // Read afresh by the next request to this host.
            host.robotsFetch->reply->disconnect(this);
            m_wire.abandon(host.robotsFetch);
            host.robotsFetch = nullptr;
            host.robots = Host::Robots::Unknown;
        }
    }
    return released;
}

} // namespace qm::web
