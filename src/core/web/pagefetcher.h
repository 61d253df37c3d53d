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

class PoliteGate;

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
    // Asked before each redirect is followed, with the address it leads to: true follows it,
    // false ends the request there (kRedirectNotFollowed, finalAddress the redirect's
    // target). The fetcher's own rules come first. Unset: every redirect is followed.
    using RedirectCheck = std::function<bool(const QUrl &target)>;

    const QString &address() const { return m_result.address; }
    // Set before control returns to the event loop, so that no redirect comes first.
    void setRedirectCheck(RedirectCheck check) { m_redirectCheck = std::move(check); }

signals:
    void finished(const qm::web::FetchResult &result);

private:
    friend class PageFetcher;
    friend class PoliteGate;
    explicit FetchReply(const QString &address, QObject *parent);
    void finish();

    FetchResult m_result;
    QUrl m_url;                // what is requested; after a redirect, where it led
    int m_attempts = 0;        // retries after 429 or 503 so far
    int m_hops = 0;            // redirects followed so far
    QList<QUrl> m_chain;       // every address asked for, as a redirect loop is told by
    bool m_internal = false;   // the fetcher's own request (robots.txt), not a caller's
    bool m_hopWaiting = false; // a redirect waits at the gate to be followed
    QPointer<QNetworkReply> m_reply;
    RedirectCheck m_redirectCheck;
    QTimer *m_timer = nullptr;
    qint64 m_timeLeftMs = -1; // the time-out left while a redirect waits at the gate
    bool m_timedOut = false;
    bool m_tooLarge = false;
    bool m_cancelled = false;
};

// Fetches web pages over HTTP or HTTPS, asynchronously, with a time-out in whole seconds.
// Other schemes fail without touching anything; an address without a scheme is read as http.
class PageFetcher : public QObject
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
    friend class PoliteGate;

    void start(FetchReply *reply, const QUrl &url);
    void request(FetchReply *reply, const QUrl &url, QNetworkAccessManager *manager = nullptr);
    void onReplyFinished(FetchReply *reply);
    bool redirected(FetchReply *reply);
    void followRedirect(FetchReply *reply, const QUrl &target);
    void end(FetchReply *reply);
    // The body of a reply that arrived: inflated within the cap and decoded as text.
    void readBody(QNetworkReply *networkReply, FetchResult &result) const;
    bool heldForRetry(FetchReply *reply);
    // For the gate: a request goes on the wire (or the redirect it waits at is followed), is
    // refused by robots.txt, or is the fetcher's own (robots.txt), made but not yet sent; an
    // own request can be abandoned.
    void send(FetchReply *reply);
    void refuse(FetchReply *reply);
    FetchReply *internalReply(const QUrl &url);
    void abandon(FetchReply *reply);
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
