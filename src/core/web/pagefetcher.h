#pragma once

#include "fetchresult.h"
#include "politenesssettings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <limits>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace qm::web {

class FetchReply;
class PoliteGate;

// What a PoliteGate asks of the fetcher it serves.
class GateWire
{
public:
    // The request goes on the wire now (a redirect that waited at the gate: its next hop).
    virtual void send(FetchReply *reply) = 0;
    // The request ends unsent, failed as `why` says (robots.txt, or its host unreachable).
    virtual void refuse(FetchReply *reply, FetchError why, const QString &sentence) = 0;
    // The fetcher's own request for a host's robots.txt, made but not sent; admit() sends it.
    virtual FetchReply *robotsRequest(const QUrl &url) = 0;
    // Gives up an own request, sent or not.
    virtual void abandon(FetchReply *reply) = 0;
    // The request waits at the gate for its host's robots.txt.
    virtual void waitForRobots(FetchReply *reply) = 0;

protected:
    ~GateWire() = default;
};

// Seconds as milliseconds without overflow: a count too large for any timer saturates.
constexpr qint64 timeoutMsFromSeconds(qint64 seconds)
{
    constexpr qint64 kLongest = std::numeric_limits<qint64>::max() / 1000;
    return seconds <= 0 ? 0 : std::min(seconds, kLongest) * 1000;
}

// One request in flight. Emits finished exactly once, then deletes itself.
class FetchReply : public QObject
{
    Q_OBJECT
public:
    // Where the request is. Only PageFetcher::moveTo() changes it.
    enum class State
    {
        WaitingForTurn,   // held until its host's pace (or Retry-After) lets it go
        WaitingForRobots, // held until its host's robots.txt is known
        InFlight,         // on the wire
        Redirecting,      // a redirect's next hop waits at the gate
        Done,             // finished is emitted or about to be
    };

    // Asked before each redirect is followed, with the address it leads to: true follows it,
    // false ends the request there (kRedirectNotFollowed, finalAddress the redirect's
    // target). The fetcher's own rules come first. Unset: every redirect is followed.
    using RedirectCheck = std::function<bool(const QUrl &target)>;

    const QString &address() const { return m_result.address; }
    // What is requested now; after a redirect, where it led.
    const QUrl &url() const { return m_url; }
    State state() const { return m_state; }
    // The fetcher's own request (robots.txt), not a caller's.
    bool isOwnRequest() const { return m_ownRequest; }
    // How often it was asked again after a 429 or 503.
    int retries() const { return m_retries; }
    // Set before control returns to the event loop, so that no redirect comes first.
    void setRedirectCheck(RedirectCheck check) { m_redirectCheck = std::move(check); }

signals:
    void finished(const qm::web::FetchResult &result);

private:
    // The reply is the fetcher's own handle on a request: only the fetcher makes and moves it.
    friend class PageFetcher;
    explicit FetchReply(const QString &address, QObject *parent);
    void finish();

    FetchResult m_result;
    State m_state = State::WaitingForTurn;
    QUrl m_url;
    int m_retries = 0;
    int m_hops = 0;      // redirects followed so far
    QList<QUrl> m_chain; // every address asked for, as a redirect loop is told by
    bool m_ownRequest = false;
    QPointer<QNetworkReply> m_reply;
    RedirectCheck m_redirectCheck;
    QTimer *m_timer = nullptr;
    qint64 m_timeLeftMs = -1; // the time-out left while a redirect waits at the gate
    // Why the fetcher itself cut the request short: time-out, body too large, cancelled.
    FetchError m_cutShort = kNoError;
};

// Fetches web pages over HTTP or HTTPS, asynchronously, with a time-out in whole seconds.
// Other schemes fail without touching anything; an address without a scheme is read as http.
class PageFetcher : public QObject, private GateWire
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutSeconds = 30;
    static constexpr qint64 kDefaultBodyLimit = 32 * 1024 * 1024;
    static constexpr int kMaxRedirects = 10;

    explicit PageFetcher(QObject *parent = nullptr);
    ~PageFetcher() override;

    // Time to wait for a whole reply; 0 or less waits without limit.
    void setTimeoutSeconds(qint64 seconds) { setTimeoutMs(timeoutMsFromSeconds(seconds)); }
    void setTimeoutMs(qint64 milliseconds) { m_timeoutMs = std::max<qint64>(0, milliseconds); }
    qint64 timeoutMs() const { return m_timeoutMs; }
    qint64 timeoutSeconds() const { return m_timeoutMs / 1000; }

    // Bodies beyond this many bytes fail with kBodyTooLarge.
    void setBodyLimit(qint64 bytes) { m_bodyLimit = bytes; }
    qint64 bodyLimit() const { return m_bodyLimit; }

    // How many requests the caller may keep in flight at once; sizes the connection pool.
    void setMaxParallel(int requests);

    FetchReply *fetch(const QString &address);
    // Joins host and path exactly as they are, with nothing between them.
    FetchReply *fetchPage(const QString &host, const QString &path) { return fetch(host + path); }

    bool stillExecuting() const { return !m_inFlight.isEmpty(); }
    qsizetype requestsInProgress() const { return m_inFlight.size(); }

    // Abandons every request in progress; each reports kCancelled.
    void cancel();

    // From here on fetches politely, as one run: each host's robots.txt is read afresh before
    // its first page, its pace kept and its 429 and 503 answers waited out. Requests in
    // progress are cancelled first.
    void setPoliteness(const PolitenessSettings &settings);
    // Back to a plain client; requests in progress are cancelled.
    void clearPoliteness();
    bool isPolite() const { return m_gate != nullptr; }
    // What politeness added to the requests since it was set (nothing while it is not).
    PoliteCounts politeCounts() const;

signals:
    void busyChanged(bool busy);

private:
    // The one place a request's state changes.
    void moveTo(FetchReply *reply, FetchReply::State state);
    void start(FetchReply *reply, const QUrl &url);
    void request(FetchReply *reply, const QUrl &url, QNetworkAccessManager *manager = nullptr);
    void onReplyFinished(FetchReply *reply);
    bool redirected(FetchReply *reply);
    void followRedirect(FetchReply *reply, const QUrl &target);
    void end(FetchReply *reply);
    // The body of a reply that arrived: inflated within the cap and decoded as text.
    void readBody(QNetworkReply *networkReply, FetchResult &result) const;
    bool heldForRetry(FetchReply *reply);
    void cutShort(FetchReply *reply, FetchError why);
    // GateWire
    void send(FetchReply *reply) override;
    void refuse(FetchReply *reply, FetchError why, const QString &sentence) override;
    FetchReply *robotsRequest(const QUrl &url) override;
    void abandon(FetchReply *reply) override;
    void waitForRobots(FetchReply *reply) override;
    void abortReply(FetchReply *reply);
    void failLater(FetchReply *reply, FetchError errorNumber, const QString &errorText);
    void track(FetchReply *reply);
    void untrack(FetchReply *reply);
    QNetworkAccessManager *nextManager();

    PoliteGate *m_gate = nullptr;
    QList<QNetworkAccessManager *> m_managers;
    qsizetype m_nextManager = 0;
    QList<FetchReply *> m_inFlight;
    qint64 m_timeoutMs = qint64(kDefaultTimeoutSeconds) * 1000;
    qint64 m_bodyLimit = kDefaultBodyLimit;
};

// Turns a caller's address into the URL to request: http:// is put in front of an address
// without a scheme. Returns an invalid URL for an address that cannot be requested, and
// sets *errorNumber to kInvalidAddress or kUnsupportedScheme.
QUrl requestUrlFor(const QString &address, FetchError *errorNumber);

// Starts a single-shot timer for a time-out held in 64-bit milliseconds; timers count in int,
// so a longer wait is cut to about 24 days, which no request outlives.
void startTimeoutTimer(QTimer *timer, qint64 milliseconds);

} // namespace qm::web
