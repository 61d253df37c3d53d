#include "pagefetcher.h"

#include "bodyinflation.h"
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

FetchReply::FetchReply(const QString &address, QObject *parent) : QObject(parent)
{
    m_result.address = address;
}

void FetchReply::finish()
{
    emit finished(m_result);
    deleteLater();
}

// Where a request may go from where it is: waiting (for robots.txt or its turn) -> in flight
// -> redirecting -> waiting ... -> done. Any state may end in done (a failure, a cancel).
void PageFetcher::moveTo(FetchReply *reply, FetchReply::State state)
{
    using State = FetchReply::State;
    Q_ASSERT(reply->m_state != State::Done);
    Q_ASSERT(state != State::Redirecting || reply->m_state == State::InFlight);
    Q_ASSERT(state != State::WaitingForRobots || reply->m_state != State::InFlight);
    reply->m_state = state;
}

PageFetcher::PageFetcher(QObject *parent) : QObject(parent)
{
    setMaxParallel(kConnectionsPerManager);
}

PageFetcher::~PageFetcher()
{
    // Replies must not report into a fetcher that is going away.
    for (FetchReply *reply : std::as_const(m_inFlight)) {
        if (reply->m_reply)
            reply->m_reply->disconnect(this);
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
        m_managers.append(manager);
    }
}

QNetworkAccessManager *PageFetcher::nextManager()
{
    QNetworkAccessManager *manager = m_managers.at(m_nextManager % m_managers.size());
    ++m_nextManager;
    return manager;
}

FetchReply *PageFetcher::fetch(const QString &address)
{
    auto *reply = new FetchReply(address, this);
    track(reply);
    FetchError errorNumber = kNoError;
    const QUrl url = requestUrlFor(address, &errorNumber);
    if (errorNumber != kNoError) {
        failLater(reply, errorNumber, fetchErrorText(errorNumber, address).sentence);
        return reply;
    }
    reply->m_url = url;
    if (m_gate)
        m_gate->admit(reply);
    else
        start(reply, url);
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

// A redirect's next hop keeps the time-out it had left; a first request or a retry starts
// its own.
void PageFetcher::send(FetchReply *reply)
{
    if (reply->m_state != FetchReply::State::Redirecting) {
        start(reply, reply->m_url);
        return;
    }
    request(reply, reply->m_url);
    if (reply->m_timer && reply->m_timeLeftMs >= 0)
        startTimeoutTimer(reply->m_timer, reply->m_timeLeftMs);
}

void PageFetcher::refuse(FetchReply *reply, FetchError why, const QString &sentence)
{
    failLater(reply, why, sentence);
}

FetchReply *PageFetcher::robotsRequest(const QUrl &url)
{
    auto *reply = new FetchReply(url.toString(), this);
    reply->m_url = url;
    reply->m_ownRequest = true;
    return reply;
}

void PageFetcher::abandon(FetchReply *reply)
{
    if (!reply->m_reply) {
        moveTo(reply, FetchReply::State::Done);
        reply->deleteLater(); // never sent
        return;
    }
    cutShort(reply, kCancelled);
}

void PageFetcher::waitForRobots(FetchReply *reply)
{
    if (reply->m_state != FetchReply::State::Redirecting)
        moveTo(reply, FetchReply::State::WaitingForRobots);
}

void PageFetcher::cutShort(FetchReply *reply, FetchError why)
{
    reply->m_cutShort = why;
    abortReply(reply);
}

void PageFetcher::start(FetchReply *reply, const QUrl &url)
{
    request(reply, url);
    if (m_timeoutMs > 0) {
        reply->m_timer = new QTimer(reply);
        reply->m_timer->setSingleShot(true);
        connect(reply->m_timer, &QTimer::timeout, reply,
                [this, reply] { cutShort(reply, kTimedOut); });
        startTimeoutTimer(reply->m_timer, m_timeoutMs);
    }
}

// Puts one request on the wire: the first, a retry, or a redirect's next hop (by the manager
// of the hop before, whose connection is open).
void PageFetcher::request(FetchReply *reply, const QUrl &url, QNetworkAccessManager *manager)
{
    QNetworkRequest request(url);
    const bool ownAgent = m_gate && isUsableUserAgent(m_gate->settings().userAgent);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      ownAgent ? m_gate->settings().userAgent.toUtf8() : kUserAgent);
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,*/*;q=0.8");
    // Compressed bodies are inflated here, not by the network layer: it refuses a real page
    // past 10 MiB that compresses well, and reports a bomb as an empty page. Here the body
    // cap bounds the inflated size, and a body that does not inflate is named as such.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    QNetworkReply *networkReply = (manager ? manager : nextManager())->get(request);
    networkReply->setParent(reply);
    reply->m_reply = networkReply;
    moveTo(reply, FetchReply::State::InFlight);

    connect(networkReply, &QNetworkReply::downloadProgress, reply,
            [this, reply](qint64 received, qint64 total) {
                if (received > m_bodyLimit || total > m_bodyLimit)
                    cutShort(reply, kBodyTooLarge);
            });
    connect(networkReply, &QNetworkReply::finished, this,
            [this, reply] { onReplyFinished(reply); });
}

void PageFetcher::onReplyFinished(FetchReply *reply)
{
    if (heldForRetry(reply) || redirected(reply))
        return;
    QNetworkReply *networkReply = reply->m_reply;
    FetchResult &result = reply->m_result;
    const QVariant status = networkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.httpStatus = status.isValid() ? status.toInt() : 0;
    result.finalAddress = networkReply->url().toString();
    const QNetworkReply::NetworkError error = networkReply->error();

    if (reply->m_cutShort != kNoError) {
        setFailure(result, reply->m_cutShort,
                   reply->m_cutShort == kBodyTooLarge ? QString::number(m_bodyLimit) : QString());
    } else if (isNetworkLayerFailure(error) || result.httpStatus == 0) {
        const FetchError kind = errorNumberFor(error);
        // The network layer's words name what only it knows; a scheme is named by its rule.
        setFailure(result, kind,
                   kind == kUnsupportedScheme ? QString() : networkReply->errorString());
    } else if (isUnreadBody(error, result.httpStatus)) {
        setFailure(result, kNetworkFailure, networkReply->errorString());
    } else {
        readBody(networkReply, result);
    }
    end(reply);
}

void PageFetcher::end(FetchReply *reply)
{
    if (reply->m_timer)
        reply->m_timer->stop();
    reply->m_reply->deleteLater();
    untrack(reply);
    moveTo(reply, FetchReply::State::Done);
    reply->finish();
}

// Redirects are followed here rather than by the network layer, so that each hop is weighed
// before it is asked for: by the fetcher's own rules (nextRedirectHop), then by the caller.
bool PageFetcher::redirected(FetchReply *reply)
{
    QNetworkReply *networkReply = reply->m_reply;
    const int status = networkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->m_cutShort != kNoError || !isRedirectStatus(status))
        return false;
    reply->m_chain.append(chainKey(networkReply->url()));
    const RedirectHop hop =
        nextRedirectHop(networkReply->url(), networkReply->rawHeader("Location"), reply->m_hops,
                        kMaxRedirects, reply->m_chain);
    if (hop.ok() && (!reply->m_redirectCheck || reply->m_redirectCheck(hop.target))) {
        followRedirect(reply, hop.target);
        return true;
    }
    FetchResult &result = reply->m_result;
    result.httpStatus = status;
    result.finalAddress = networkReply->url().toString();
    result.errorNumber = hop.errorNumber;
    result.errorText = hop.errorText;
    if (hop.ok()) {
        result.finalAddress = hop.target.toString();
        setFailure(result, kRedirectNotFollowed, result.finalAddress);
    }
    end(reply);
    return true;
}

// The next hop goes out at once; a polite fetcher's gate first reads the robots.txt of its
// host and keeps its pace, and the time-out stands still while it waits there, as it does
// for a request not yet sent.
void PageFetcher::followRedirect(FetchReply *reply, const QUrl &target)
{
    QNetworkReply *networkReply = reply->m_reply;
    networkReply->disconnect(this);
    networkReply->disconnect(reply);
    networkReply->deleteLater();
    reply->m_reply = nullptr;
    reply->m_url = target;
    ++reply->m_hops;
    if (!m_gate || reply->m_ownRequest) {
        request(reply, target, networkReply->manager());
        return;
    }
    reply->m_timeLeftMs = -1;
    if (reply->m_timer && reply->m_timer->isActive()) {
        reply->m_timeLeftMs = reply->m_timer->remainingTime();
        reply->m_timer->stop();
    }
    moveTo(reply, FetchReply::State::Redirecting);
    m_gate->admit(reply);
}

void PageFetcher::readBody(QNetworkReply *networkReply, FetchResult &result) const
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
}

// A 429 or 503 that a polite fetcher asks again for: the answer is dropped and the gate holds
// the request until the server's Retry-After has passed.
bool PageFetcher::heldForRetry(FetchReply *reply)
{
    QNetworkReply *networkReply = reply->m_reply;
    if (!m_gate || reply->m_cutShort != kNoError)
        return false;
    const int status = networkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!m_gate->mayRetry(reply, status))
        return false;
    const QByteArray retryAfter = networkReply->rawHeader("Retry-After");
    if (reply->m_timer) {
        reply->m_timer->stop();
        reply->m_timer->deleteLater();
        reply->m_timer = nullptr;
    }
    networkReply->disconnect(this);
    networkReply->disconnect(reply);
    networkReply->deleteLater();
    reply->m_reply = nullptr;
    ++reply->m_retries;
    moveTo(reply, FetchReply::State::WaitingForTurn);
    m_gate->retry(reply, retryAfter);
    return true;
}

// A network reply can hold its error while its own end is still on its way (a missing page,
// a cut connection); aborting it then would record a second error. Such a reply is ended
// here at once, and its own end passes unheard.
void PageFetcher::abortReply(FetchReply *reply)
{
    QNetworkReply *networkReply = reply->m_reply;
    if (networkReply->error() == QNetworkReply::NoError) {
        networkReply->abort();
        return;
    }
    networkReply->disconnect(this);
    networkReply->disconnect(reply);
    onReplyFinished(reply);
}

void PageFetcher::failLater(FetchReply *reply, FetchError errorNumber, const QString &errorText)
{
    reply->m_result.errorNumber = errorNumber;
    reply->m_result.errorText = errorText;
    moveTo(reply, FetchReply::State::Done);
    // Report after the caller has connected to the reply, as a real request would.
    QTimer::singleShot(0, reply, [this, reply] {
        untrack(reply);
        reply->finish();
    });
}

void PageFetcher::cancel()
{
    // Requests the gate holds have nothing on the wire: they end here and now.
    const QList<FetchReply *> held = m_gate ? m_gate->releaseAll() : QList<FetchReply *>();
    const QList<FetchReply *> replies = m_inFlight;
    for (FetchReply *reply : replies) {
        if (!m_inFlight.contains(reply))
            continue;
        if (reply->m_reply) {
            cutShort(reply, kCancelled);
            continue;
        }
        reply->m_cutShort = kCancelled;
        setFailure(reply->m_result, kCancelled);
        if (held.contains(reply)) {
            untrack(reply);
            moveTo(reply, FetchReply::State::Done);
            reply->finish();
        }
    }
}

void PageFetcher::track(FetchReply *reply)
{
    m_inFlight.append(reply);
    if (m_inFlight.size() == 1)
        emit busyChanged(true);
}

void PageFetcher::untrack(FetchReply *reply)
{
    if (!m_inFlight.removeOne(reply))
        return;
    if (m_inFlight.isEmpty())
        emit busyChanged(false);
}

} // namespace qm::web
