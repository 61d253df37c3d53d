#pragma once

#include "fetchrequest.h"
#include "fetchresult.h"
#include "politenesssettings.h"
#include "siterequests.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace qm::web {

class PoliteGate;

// What a PoliteGate asks of the fetcher it serves.
class GateWire
{
public:
    // The request goes on the wire now (a redirect that waited at the gate: its next hop).
    virtual void send(FetchRequest *request) = 0;
    // The request ends unsent, failed as `why` says (robots.txt, or its host unreachable).
    virtual void refuse(FetchRequest *request, FetchError why, const QString &sentence) = 0;
    // The fetcher's own request for a host's robots.txt, made but not sent; admit() sends it.
    virtual FetchRequest *robotsRequest(const QUrl &url) = 0;
    // Gives up an own request, sent or not.
    virtual void abandon(FetchRequest *request) = 0;
    // The request waits at the gate for its host's robots.txt.
    virtual void waitForRobots(FetchRequest *request) = 0;

protected:
    ~GateWire() = default;
};

// Seconds as milliseconds without overflow: a count too large for any timer saturates.
constexpr qint64 timeoutMsFromSeconds(qint64 seconds)
{
    constexpr qint64 kLongest = std::numeric_limits<qint64>::max() / 1000;
    return seconds <= 0 ? 0 : std::min(seconds, kLongest) * 1000;
}

// The caller's handle on one request. Emits finished exactly once, then deletes itself. What
// the request is doing is the fetcher's to know (FetchRequest); the handle carries only the
// caller's say over redirects.
class FetchReply : public QObject
{
    Q_OBJECT
public:
    // Asked before each redirect is followed, with the address it leads to: true follows it,
    // false ends the request there (kRedirectNotFollowed, finalAddress the redirect's
    // target). The fetcher's own rules come first. Unset: every redirect is followed.
    using RedirectCheck = std::function<bool(const QUrl &target)>;

    explicit FetchReply(QObject *parent = nullptr) : QObject(parent) {}

    // Set before control returns to the event loop, so that no redirect comes first.
    void setRedirectCheck(RedirectCheck check) { m_redirectCheck = std::move(check); }
    bool mayFollow(const QUrl &target) const { return !m_redirectCheck || m_redirectCheck(target); }
    // The result also carries the body's bytes as they arrived, after any Content-Encoding is
    // undone (for files that are not text, such as a gzip file).
    void keepBodyBytes() { m_keepBodyBytes = true; }
    bool keepsBodyBytes() const { return m_keepBodyBytes; }

    // Reports the end, once, and lets the handle go.
    void finish(const FetchResult &result);

signals:
    void finished(const qm::web::FetchResult &result);

private:
    RedirectCheck m_redirectCheck;
    bool m_keepBodyBytes = false;
    bool m_finished = false;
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
    // Asks with HEAD: the result carries the status, the redirects and the headers, no text.
    // Redirects are followed with HEAD too; politeness treats it as any request.
    FetchReply *fetchHead(const QString &address);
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
    // What the run's robots.txt says of an address, for requests made by others under the
    // same politeness (the browser engine's): allowed when the fetcher is not polite, nothing
    // while the host's robots.txt has not been read.
    std::optional<bool> robotsAllow(const QUrl &url) const;
    // The User-Agent the fetcher sends.
    QByteArray userAgent() const;

    // Headers, cookies and credentials added to every request (each redirect hop checked
    // afresh) whose address `target` accepts; unset: none.
    void setSiteRequests(const SiteRequests &requests, RequestTargetCheck target);

signals:
    void busyChanged(bool busy);

private:
    // The one place a request's state changes.
    void moveTo(FetchRequest &request, FetchRequest::State state);
    FetchRequest *newRequest(const QString &address);
    FetchReply *fetchRequest(FetchRequest *request);
    FetchRequest *requestOf(const FetchReply *reply) const;
    void start(FetchRequest *request);
    void request(FetchRequest *request, QNetworkAccessManager *manager = nullptr);
    void onReplyFinished(FetchRequest *request);
    bool redirected(FetchRequest *request);
    void followRedirect(FetchRequest *request, const QUrl &target);
    void end(FetchRequest *request);
    // Reports the end to the caller and forgets the request.
    void finish(FetchRequest *request);
    // The body of a reply that arrived: inflated within the cap and decoded as text.
    void readBody(QNetworkReply *networkReply, FetchResult &result, bool keepBytes) const;
    bool heldForRetry(FetchRequest *request);
    void cutShort(FetchRequest *request, FetchError why);
    // GateWire
    void send(FetchRequest *request) override;
    void refuse(FetchRequest *request, FetchError why, const QString &sentence) override;
    FetchRequest *robotsRequest(const QUrl &url) override;
    void abandon(FetchRequest *request) override;
    void waitForRobots(FetchRequest *request) override;
    void abortReply(FetchRequest *request);
    void failLater(FetchRequest *request, FetchError errorNumber, const QString &errorText);
    void track(FetchRequest *request);
    void untrack(FetchRequest *request);
    QNetworkAccessManager *nextManager();

    PoliteGate *m_gate = nullptr;
    QList<QNetworkAccessManager *> m_managers;
    qsizetype m_nextManager = 0;
    // Every request not yet finished, the fetcher's own included, by its handle.
    std::unordered_map<const FetchReply *, std::unique_ptr<FetchRequest>> m_requests;
    QList<FetchRequest *> m_inFlight; // the callers' requests, in the order they were made
    qint64 m_timeoutMs = qint64(kDefaultTimeoutSeconds) * 1000;
    qint64 m_bodyLimit = kDefaultBodyLimit;
    QList<std::pair<QByteArray, QByteArray>> m_siteHeaders;
    RequestTargetCheck m_siteTarget;
};

// Turns a caller's address into the URL to request: http:// is put in front of an address
// without a scheme. Returns an invalid URL for an address that cannot be requested, and
// sets *errorNumber to kInvalidAddress or kUnsupportedScheme.
QUrl requestUrlFor(const QString &address, FetchError *errorNumber);

// Starts a single-shot timer for a time-out held in 64-bit milliseconds; timers count in int,
// so a longer wait is cut to about 24 days, which no request outlives.
void startTimeoutTimer(QTimer *timer, qint64 milliseconds);

} // namespace qm::web
