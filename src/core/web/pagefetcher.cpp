#include "pagefetcher.h"

#include "bodyinflation.h"
#include "environmentproxy.h"
#include "politegate.h"
#include "redirecthop.h"
#include "textdecoding.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace qm::web {

namespace {

// Qt keeps at most six connections to one host per manager; more managers allow more.
constexpr int kConnectionsPerManager = 6;

const QByteArray kUserAgent = "Mozilla/5.0 (X11; Linux x86_64) Quillomat/3.0";

bool isNetworkLayerFailure(QNetworkReply::NetworkError error)
{
    // Errors from 201 upwards describe the HTTP status of a reply that did arrive, except
    // for the protocol failures, which mean the reply could not be read.
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

// A connection that closes early is not always reported as an error; a body shorter than its
// announced length is one all the same.
bool isCutShort(const QNetworkReply *reply, const QByteArray &body)
{
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!announced.isValid())
        return false;
    return body.size() < announced.toLongLong();
}

// The reply arrived with a status below 400 and still carries an error: the network layer
// could not read its body, and readAll() would give an empty page.
bool isUnreadBody(QNetworkReply::NetworkError error, int httpStatus)
{
    return error != QNetworkReply::NoError && httpStatus > 0 && httpStatus < 400;
}

FetchError errorNumberFor(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return kHostNotFound;
    case QNetworkReply::ConnectionRefusedError:
        return kConnectionFailed;
    case QNetworkReply::RemoteHostClosedError:
        return kConnectionClosed;
    case QNetworkReply::TimeoutError:
        return kTimedOut;
    case QNetworkReply::SslHandshakeFailedError:
        return kSecureChannelFailure;
    case QNetworkReply::ProtocolUnknownError:
        return kUnsupportedScheme;
    default:
        return kNetworkFailure;
    }
}

void setFailure(FetchResult &result, FetchError error, const QString &detail = {})
{
    result.errorNumber = error;
    result.errorText = fetchErrorText(error, detail).sentence;
}

} // namespace

QUrl requestUrlFor(const QString &address, FetchError *errorNumber)
{
    static const QRegularExpression schemePattern(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QString trimmed = address.trimmed();
    QString full = trimmed;
    const auto scheme = schemePattern.match(trimmed);
    // "host:8080/page" is a host with a port, not a scheme; "mailto:" alone is a scheme.
    const QStringView afterColon = QStringView(trimmed).mid(scheme.capturedEnd());
    const bool hasScheme =
        scheme.hasMatch() &&
        (afterColon.startsWith(u"//") || afterColon.isEmpty() || !afterColon.front().isDigit());
    if (trimmed.isEmpty()) {
        *errorNumber = kInvalidAddress;
        return {};
    }
    if (hasScheme) {
        const QString name = scheme.captured(1).toLower();
        if (name != QLatin1String("http") && name != QLatin1String("https")) {
            *errorNumber = kUnsupportedScheme;
            return {};
        }
    } else {
        full = QStringLiteral("http://") + trimmed;
    }
    const QUrl url(full, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) {
        *errorNumber = kInvalidAddress;
        return {};
    }
    *errorNumber = kNoError;
    return url;
}

void startTimeoutTimer(QTimer *timer, qint64 milliseconds)
{
    timer->start(int(std::clamp<qint64>(milliseconds, 0, std::numeric_limits<int>::max())));
}

void FetchReply::finish(const FetchResult &result)
{
    if (m_finished)
        return;
    m_finished = true;
    emit finished(result);
    deleteLater();
}

// Where a request may go from where it is: waiting (for robots.txt or its turn) -> in flight
// -> redirecting -> waiting ... -> done. Any state may end in done (a failure, a cancel).
void PageFetcher::moveTo(FetchRequest &request, FetchRequest::State state)
{
    using State = FetchRequest::State;
    Q_ASSERT(request.state != State::Done);
    Q_ASSERT(state != State::Redirecting || request.state == State::InFlight);
    Q_ASSERT(state != State::WaitingForRobots || request.state != State::InFlight);
    request.state = state;
}

PageFetcher::PageFetcher(QObject *parent) : QObject(parent)
{
    setMaxParallel(kConnectionsPerManager);
}

PageFetcher::~PageFetcher()
{
    // Nothing may report into a fetcher that is going away: the handles and their network
    // replies, children of this, outlive the requests.
    for (const auto &[handle, request] : m_requests) {
        if (request->wire)
            request->wire->disconnect();
        if (request->timer)
            request->timer->disconnect();
    }
}

void PageFetcher::setMaxParallel(int requests)
{
    const int wanted =
        std::max(1, (requests + kConnectionsPerManager - 1) / kConnectionsPerManager);
    while (m_managers.size() < wanted) {
        auto *manager = new QNetworkAccessManager(this);
        // Redirects are followed here, one hop at a time (redirected()).
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        manager->setProxyFactory(new ConfigProxyFactory);
        m_managers.append(manager);
    }
}

QNetworkAccessManager *PageFetcher::nextManager()
{
    QNetworkAccessManager *manager = m_managers.at(m_nextManager % m_managers.size());
    ++m_nextManager;
    return manager;
}

FetchRequest *PageFetcher::newRequest(const QString &address)
{
    auto request = std::make_unique<FetchRequest>();
    request->reply = new FetchReply(this);
    request->result.address = address;
    FetchRequest *made = request.get();
    m_requests.emplace(made->reply, std::move(request));
    return made;
}

FetchRequest *PageFetcher::requestOf(const FetchReply *reply) const
{
    const auto it = m_requests.find(reply);
    return it == m_requests.end() ? nullptr : it->second.get();
}

FetchReply *PageFetcher::fetch(const QString &address)
{
    return fetchRequest(newRequest(address));
}

FetchReply *PageFetcher::fetchHead(const QString &address)
{
    FetchRequest *request = newRequest(address);
    request->headOnly = true;
    return fetchRequest(request);
}

FetchReply *PageFetcher::fetchRequest(FetchRequest *request)
{
    const QString address = request->result.address;
    track(request);
    FetchError errorNumber = kNoError;
    const QUrl url = requestUrlFor(address, &errorNumber);
    if (errorNumber != kNoError) {
        failLater(request, errorNumber, fetchErrorText(errorNumber, address).sentence);
        return request->reply;
    }
    request->url = url;
    FetchReply *reply = request->reply;
    if (m_gate)
        m_gate->admit(request); // may end it at once
    else
        start(request);
    return reply;
}

void PageFetcher::setPoliteness(const PolitenessSettings &settings)
{
    clearPoliteness();
    m_gate = new PoliteGate(*this, settings, this);
}

void PageFetcher::clearPoliteness()
{
    cancel();
    delete m_gate;
    m_gate = nullptr;
}

PoliteCounts PageFetcher::politeCounts() const
{
    return m_gate ? m_gate->counts() : PoliteCounts();
}

std::optional<bool> PageFetcher::robotsAllow(const QUrl &url) const
{
    if (!m_gate)
        return true;
    return m_gate->robotsAllow(url);
}

QByteArray PageFetcher::userAgent() const
{
    const bool ownAgent = m_gate && isUsableUserAgent(m_gate->settings().userAgent);
    return ownAgent ? m_gate->settings().userAgent.toUtf8() : kUserAgent;
}

void PageFetcher::setSiteRequests(const SiteRequests &requests, RequestTargetCheck target)
{
    m_siteHeaders = requests.wireHeaders();
    m_siteTarget = m_siteHeaders.isEmpty() ? RequestTargetCheck() : std::move(target);
}

// A redirect's next hop keeps the time-out it had left; a first request or a retry starts
// its own.
void PageFetcher::send(FetchRequest *request)
{
    if (request->state != FetchRequest::State::Redirecting) {
        start(request);
        return;
    }
    this->request(request);
    if (request->timer && request->timeLeftMs >= 0)
        startTimeoutTimer(request->timer, request->timeLeftMs);
}

void PageFetcher::refuse(FetchRequest *request, FetchError why, const QString &sentence)
{
    failLater(request, why, sentence);
}

FetchRequest *PageFetcher::robotsRequest(const QUrl &url)
{
    FetchRequest *request = newRequest(url.toString());
    request->url = url;
    request->ownRequest = true;
    return request;
}

void PageFetcher::abandon(FetchRequest *request)
{
    if (!request->wire) {
        moveTo(*request, FetchRequest::State::Done);
        FetchReply *reply = request->reply;
        m_requests.erase(reply);
        reply->deleteLater(); // never sent, never reported
        return;
    }
    cutShort(request, kCancelled);
}

void PageFetcher::waitForRobots(FetchRequest *request)
{
    if (request->state != FetchRequest::State::Redirecting)
        moveTo(*request, FetchRequest::State::WaitingForRobots);
}

void PageFetcher::cutShort(FetchRequest *request, FetchError why)
{
    request->cutShort = why;
    abortReply(request);
}

void PageFetcher::start(FetchRequest *request)
{
    this->request(request);
    if (m_timeoutMs > 0) {
        FetchReply *reply = request->reply;
        request->timer = new QTimer(reply);
        request->timer->setSingleShot(true);
        connect(request->timer, &QTimer::timeout, reply, [this, reply] {
            if (FetchRequest *timedOut = requestOf(reply))
                cutShort(timedOut, kTimedOut);
        });
        startTimeoutTimer(request->timer, m_timeoutMs);
    }
}

// Puts one request on the wire: the first, a retry, or a redirect's next hop (by the manager
// of the hop before, whose connection is open).
void PageFetcher::request(FetchRequest *request, QNetworkAccessManager *manager)
{
    QNetworkRequest networkRequest(request->url);
    networkRequest.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    networkRequest.setRawHeader("Accept", "text/html,application/xhtml+xml,*/*;q=0.8");
    // Compressed bodies are inflated here, not by the network layer: it refuses a real page
    // past 10 MiB that compresses well, and reports a bomb as an empty page. Here the body
    // cap bounds the inflated size, and a body that does not inflate is named as such.
    networkRequest.setRawHeader("Accept-Encoding", "gzip, deflate");
    if (m_siteTarget && m_siteTarget(request->url)) {
        for (const auto &[name, value] : std::as_const(m_siteHeaders))
            networkRequest.setRawHeader(name, value);
    }
    FetchReply *reply = request->reply;
    QNetworkAccessManager *sender = manager ? manager : nextManager();
    QNetworkReply *networkReply =
        request->headOnly ? sender->head(networkRequest) : sender->get(networkRequest);
    networkReply->setParent(reply);
    request->wire = networkReply;
    request->hopClock.start();
    request->hopHeadersMs = -1;
    moveTo(*request, FetchRequest::State::InFlight);

    connect(networkReply, &QNetworkReply::metaDataChanged, reply, [this, reply] {
        FetchRequest *answered = requestOf(reply);
        if (answered && answered->hopHeadersMs < 0)
            answered->hopHeadersMs = answered->hopClock.elapsed();
    });

    // A HEAD answer announces the length of a body it does not send: nothing to cap.
    if (!request->headOnly)
        connect(networkReply, &QNetworkReply::downloadProgress, reply,
                [this, reply](qint64 received, qint64 total) {
                    if (received <= m_bodyLimit && total <= m_bodyLimit)
                        return;
                    if (FetchRequest *tooLarge = requestOf(reply))
                        cutShort(tooLarge, kBodyTooLarge);
                });
    connect(networkReply, &QNetworkReply::finished, this, [this, reply] {
        if (FetchRequest *ended = requestOf(reply))
            onReplyFinished(ended);
    });
}

void PageFetcher::onReplyFinished(FetchRequest *request)
{
    if (heldForRetry(request) || redirected(request))
        return;
    QNetworkReply *networkReply = request->wire;
    FetchResult &result = request->result;
    const QVariant status = networkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.httpStatus = status.isValid() ? status.toInt() : 0;
    result.finalAddress = networkReply->url().toString();
    const QNetworkReply::NetworkError error = networkReply->error();
    result.robotsTag = QString::fromLatin1(networkReply->rawHeader("X-Robots-Tag"));
    result.linkHeader = QString::fromLatin1(networkReply->rawHeader("Link"));

    if (request->cutShort != kNoError) {
        setFailure(result, request->cutShort,
                   request->cutShort == kBodyTooLarge ? QString::number(m_bodyLimit) : QString());
    } else if (isNetworkLayerFailure(error) || result.httpStatus == 0) {
        const FetchError kind = errorNumberFor(error);
        // The network layer's words name what only it knows; a scheme is named by its rule.
        setFailure(result, kind,
                   kind == kUnsupportedScheme ? QString() : networkReply->errorString());
    } else if (isUnreadBody(error, result.httpStatus)) {
        setFailure(result, kNetworkFailure, networkReply->errorString());
    } else if (request->headOnly) {
        // The length it announces belongs to a body that never comes.
        result.contentType = QString::fromLatin1(
            networkReply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    } else {
        readBody(networkReply, result, request->reply->keepsBodyBytes());
    }
    end(request);
}

void PageFetcher::end(FetchRequest *request)
{
    if (request->timer)
        request->timer->stop();
    FetchResult &result = request->result;
    result.timeMs = request->earlierHopsMs + request->hopClock.elapsed();
    if (request->hopHeadersMs >= 0)
        result.ttfbMs = request->earlierHopsMs + request->hopHeadersMs;
    request->wire->deleteLater();
    finish(request);
}

void PageFetcher::finish(FetchRequest *request)
{
    if (request->state != FetchRequest::State::Done) // a refusal is done before it is told
        moveTo(*request, FetchRequest::State::Done);
    untrack(request);
    FetchReply *reply = request->reply;
    const FetchResult result = std::move(request->result);
    m_requests.erase(reply);
    reply->finish(result);
}

// Redirects are followed here rather than by the network layer, so that each hop is weighed
// before it is asked for: by the fetcher's own rules (nextRedirectHop), then by the caller.
bool PageFetcher::redirected(FetchRequest *request)
{
    QNetworkReply *networkReply = request->wire;
    const int status = networkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (request->cutShort != kNoError || !isRedirectStatus(status))
        return false;
    const int hopsSoFar = int(request->chain.size());
    request->chain.append(chainKey(networkReply->url()));
    const RedirectHop hop =
        nextRedirectHop(networkReply->url(), networkReply->rawHeader("Location"), hopsSoFar,
                        kMaxRedirects, request->chain);
    request->result.redirects.append({networkReply->url().toString(), status});
    if (hop.ok() && request->reply->mayFollow(hop.target)) {
        followRedirect(request, hop.target);
        return true;
    }
    FetchResult &result = request->result;
    result.httpStatus = status;
    result.finalAddress = networkReply->url().toString();
    result.errorNumber = hop.errorNumber;
    result.errorText = hop.errorText;
    if (hop.ok()) {
        result.finalAddress = hop.target.toString();
        setFailure(result, kRedirectNotFollowed, result.finalAddress);
    }
    end(request);
    return true;
}

// The next hop goes out at once; a polite fetcher's gate first reads the robots.txt of its
// host and keeps its pace, and the time-out stands still while it waits there, as it does
// for a request not yet sent.
void PageFetcher::followRedirect(FetchRequest *request, const QUrl &target)
{
    QNetworkReply *networkReply = request->wire;
    networkReply->disconnect(this);
    networkReply->disconnect(request->reply);
    networkReply->deleteLater();
    request->wire = nullptr;
    request->url = target;
    request->earlierHopsMs += request->hopClock.elapsed();
    if (!m_gate || request->ownRequest) {
        this->request(request, networkReply->manager());
        return;
    }
    request->timeLeftMs = -1;
    if (request->timer && request->timer->isActive()) {
        request->timeLeftMs = request->timer->remainingTime();
        request->timer->stop();
    }
    moveTo(*request, FetchRequest::State::Redirecting);
    m_gate->admit(request);
}

void PageFetcher::readBody(QNetworkReply *networkReply, FetchResult &result, bool keepBytes) const
{
    const QByteArray raw = networkReply->readAll();
    if (isCutShort(networkReply, raw)) {
        setFailure(result, kConnectionClosed);
        return;
    }
    const InflatedBody body =
        inflateBody(raw, networkReply->rawHeader("Content-Encoding"), m_bodyLimit);
    switch (body.outcome) {
    case InflatedBody::Outcome::TooLarge:
        setFailure(result, kBodyTooLarge, QString::number(m_bodyLimit));
        return;
    case InflatedBody::Outcome::Undecodable:
        setFailure(result, kContentUndecodable);
        return;
    case InflatedBody::Outcome::Ok:
        break;
    }
    const QByteArray contentType =
        networkReply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    result.contentType = QString::fromLatin1(contentType);
    result.text = decodePageBody(body.bytes, contentType);
    if (keepBytes)
        result.bytes = body.bytes;
}

// A 429 or 503 that a polite fetcher asks again for: the answer is dropped and the gate holds
// the request until the server's Retry-After has passed.
bool PageFetcher::heldForRetry(FetchRequest *request)
{
    QNetworkReply *networkReply = request->wire;
    if (!m_gate || request->cutShort != kNoError)
        return false;
    const int status = networkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!m_gate->mayRetry(request, status))
        return false;
    const QByteArray retryAfter = networkReply->rawHeader("Retry-After");
    if (request->timer) {
        request->timer->stop();
        request->timer->deleteLater();
        request->timer = nullptr;
    }
    networkReply->disconnect(this);
    networkReply->disconnect(request->reply);
    networkReply->deleteLater();
    request->wire = nullptr;
    ++request->retries;
    moveTo(*request, FetchRequest::State::WaitingForTurn);
    m_gate->retry(request, retryAfter);
    return true;
}

// A network reply can hold its error while its own end is still on its way (a missing page,
// a cut connection); aborting it then would record a second error. Such a reply is ended
// here at once, and its own end passes unheard.
void PageFetcher::abortReply(FetchRequest *request)
{
    QNetworkReply *networkReply = request->wire;
    if (networkReply->error() == QNetworkReply::NoError) {
        networkReply->abort();
        return;
    }
    networkReply->disconnect(this);
    networkReply->disconnect(request->reply);
    onReplyFinished(request);
}

void PageFetcher::failLater(FetchRequest *request, FetchError errorNumber, const QString &errorText)
{
    request->result.errorNumber = errorNumber;
    request->result.errorText = errorText;
    moveTo(*request, FetchRequest::State::Done);
    // Report after the caller has connected to the reply, as a real request would.
    FetchReply *reply = request->reply;
    QTimer::singleShot(0, reply, [this, reply] {
        if (FetchRequest *refused = requestOf(reply))
            finish(refused);
    });
}

void PageFetcher::cancel()
{
    // Requests the gate holds have nothing on the wire: they end here and now.
    const QList<FetchRequest *> held = m_gate ? m_gate->releaseAll() : QList<FetchRequest *>();
    const QList<FetchRequest *> requests = m_inFlight;
    for (FetchRequest *request : requests) {
        if (!m_inFlight.contains(request))
            continue;
        if (request->wire) {
            cutShort(request, kCancelled);
            continue;
        }
        request->cutShort = kCancelled;
        setFailure(request->result, kCancelled);
        if (held.contains(request))
            finish(request);
    }
}

void PageFetcher::track(FetchRequest *request)
{
    m_inFlight.append(request);
    if (m_inFlight.size() == 1)
        emit busyChanged(true);
}

void PageFetcher::untrack(FetchRequest *request)
{
    if (!m_inFlight.removeOne(request))
        return;
    if (m_inFlight.isEmpty())
        emit busyChanged(false);
}

} // namespace qm::web
