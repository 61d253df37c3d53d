#include "loopbackserver.h"

#include <httplib.h>

#include <chrono>

namespace qm::testing {

namespace {

// Replies with delayMs sleep on a worker thread, so a pool this large lets many delayed requests
// wait side by side instead of queuing behind each other.
constexpr int kServerThreads = 48;

std::string toStd(const QByteArray &bytes)
{
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void sendReply(const ScriptedReply &reply, httplib::Response &response)
{
    // A redirect overrides everything else: status 302, a Location header and no body, whatever
    // status the script set.
    response.status = reply.redirectTo.isEmpty() ? reply.status : 302;
    for (const auto &[name, value] : reply.headers)
        response.set_header(toStd(name), toStd(value));
    if (!reply.redirectTo.isEmpty()) {
        response.set_header("Location", toStd(reply.redirectTo));
        return;
    }
    if (reply.dropAfterBytes < 0) {
        response.set_content(toStd(reply.body), toStd(reply.contentType).c_str());
        return;
    }
    // Promise the whole body, deliver a part, then give up: the connection closes early.
    const auto body = std::make_shared<std::string>(toStd(reply.body));
    // Example: a 1,000-byte body with dropAfterBytes 300 announces 1,000 bytes; the provider's
    // first call writes bytes 0 to 299, the next call sees offset 300 and returns false, and the
    // server abandons the response.
    const auto cut = static_cast<size_t>(reply.dropAfterBytes);
    response.set_content_provider(body->size(), toStd(reply.contentType).c_str(),
                                  [body, cut](size_t offset, size_t, httplib::DataSink &sink) {
                                      if (offset >= cut)
                                          return false;
                                      sink.write(body->data() + offset, cut - offset);
                                      return true;
                                  });
}

} // namespace

LoopbackServer::LoopbackServer() : m_server(std::make_unique<httplib::Server>())
{
    m_server->new_task_queue = [] {
        return new httplib::ThreadPool(kServerThreads);
    };
    // Matches every path. The target is rebuilt from the parsed parameters as key=value pairs
    // joined by &, so it follows their parsed order and decoding rather than the raw request text.
    m_server->Get(".*", [this](const httplib::Request &request, httplib::Response &response) {
        ScriptedReply reply;
        std::string target = request.path;
        if (!request.params.empty()) {
            target += '?';
            bool first = true;
            for (const auto &[key, value] : request.params) {
                target += (first ? "" : "&") + key + '=' + value;
                first = false;
            }
        }
        handle(request.path, target, request.get_header_value("User-Agent"), request.method, reply);
        // For a HEAD request a non-zero headStatus replaces the status and cancels any redirect.
        if (request.method == "HEAD" && reply.headStatus != 0) {
            reply.status = reply.headStatus;
            reply.redirectTo.clear();
        }
        // The sleep happens after handle has released the lock, so other requests are not held up.
        if (reply.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        sendReply(reply, response);
    });
    // Binding first makes m_port known before the listening thread starts; the wait below means a
    // request sent right after construction is answered.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer()
{
    // stop makes listen_after_bind return, so the thread can be joined.
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString LoopbackServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void LoopbackServer::route(const QString &path, const ScriptedReply &reply)
{
    std::lock_guard lock(m_mutex);
    m_routes[path.toStdString()] = reply;
}

void LoopbackServer::setFallback(Fallback fallback)
{
    std::lock_guard lock(m_mutex);
    m_fallback = std::move(fallback);
}

void LoopbackServer::handle(const std::string &path, const std::string &target,
                            const std::string &userAgent, const std::string &method,
                            ScriptedReply &reply)
{
    // Copied under the lock and called after it is released, so fallbacks run concurrently and may
    // themselves call route or hits.
    Fallback fallback;
    {
        std::lock_guard lock(m_mutex);
        // Hits are counted by path without the query, while the request log keeps the full target.
        ++m_hits[path];
        m_requestLog.append(QString::fromStdString(target));
        const auto elapsed = std::chrono::steady_clock::now() - m_started;
        m_received.append({QString::fromStdString(target), QByteArray::fromStdString(userAgent),
                           QByteArray::fromStdString(method),
                           std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()});
        const auto found = m_routes.find(path);
        if (found != m_routes.end()) {
            reply = found->second;
            return;
        }
        fallback = m_fallback;
    }
    if (fallback && fallback(path, reply))
        return;
    // With neither a route nor an accepting fallback the reply is a small HTML 404 page.
    reply = ScriptedReply::html("<html><head><title>404 Not Found</title></head>"
                                "<body>Not here.</body></html>",
                                404);
}

int LoopbackServer::hits(const QString &path) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_hits.find(path.toStdString());
    return found == m_hits.end() ? 0 : found->second;
}

int LoopbackServer::totalHits() const
{
    std::lock_guard lock(m_mutex);
    int total = 0;
    for (const auto &[path, count] : m_hits)
        total += count;
    return total;
}

QList<QString> LoopbackServer::requestLog() const
{
    std::lock_guard lock(m_mutex);
    return m_requestLog;
}

QList<ReceivedRequest> LoopbackServer::receivedRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

} // namespace qm::testing
