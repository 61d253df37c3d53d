#pragma once

#include "fetchresult.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace qm::web {

// One request in flight. Emits finished exactly once, then deletes itself.
class FetchReply : public QObject
{
    Q_OBJECT
public:
    const QString &address() const { return m_result.address; }

signals:
    void finished(const qm::web::FetchResult &result);

private:
    friend class PageFetcher;
    explicit FetchReply(const QString &address, QObject *parent);
    void finish();

    FetchResult m_result;
    QPointer<QNetworkReply> m_reply;
    QTimer *m_timer = nullptr;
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

    // Seconds to wait for a whole reply; 0 or less waits without limit.
    void setTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }
    int timeoutSeconds() const { return m_timeoutSeconds; }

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

signals:
    void busyChanged(bool busy);

private:
    void start(FetchReply *reply, const QUrl &url);
    void onReplyFinished(FetchReply *reply);
    void abortReply(FetchReply *reply);
    void failLater(FetchReply *reply, int errorNumber, const QString &errorText);
    void track(FetchReply *reply);
    void untrack(FetchReply *reply);
    QNetworkAccessManager *nextManager();

    QList<QNetworkAccessManager *> m_managers;
    qsizetype m_nextManager = 0;
    QList<FetchReply *> m_inFlight;
    int m_timeoutSeconds = kDefaultTimeoutSeconds;
    qint64 m_bodyLimit = kDefaultBodyLimit;
};

// Turns a caller's address into the URL to request: http:// is put in front of an address
// without a scheme. Returns an invalid URL for an address that cannot be requested, and
// sets *errorNumber to kInvalidAddress or kUnsupportedScheme.
QUrl requestUrlFor(const QString &address, int *errorNumber);

} // namespace qm::web
