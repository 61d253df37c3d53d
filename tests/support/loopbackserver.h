#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace httplib {
class Server;
}

namespace qm::testing {

// What the server answers on one path.
struct ScriptedReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/html; charset=utf-8";
    QList<std::pair<QByteArray, QByteArray>> headers;
    int delayMs = 0;            // wait before answering
    QByteArray redirectTo;      // answer 302 with this Location when set
    qint64 dropAfterBytes = -1; // announce the whole body, send this many bytes, close
    int headStatus = 0;         // a HEAD request is answered with this status; 0: as GET

    static ScriptedReply html(const QByteArray &body, int status = 200)
    {
        ScriptedReply reply;
        reply.body = body;
        reply.status = status;
        return reply;
    }
    static ScriptedReply redirect(const QByteArray &location)
    {
        ScriptedReply reply;
        reply.status = 302;
        reply.redirectTo = location;
        return reply;
    }
};

// One request as the server received it.
struct ReceivedRequest
{
    QString target;       // path and query
    QByteArray userAgent; // the User-Agent header; empty when none came
    QByteArray method;    // GET, HEAD
    qint64 arrivedMs = 0; // on the server's steady clock, counted from the server's start
};

// An HTTP server on 127.0.0.1 with a free port, scripted per path, on threads of its own.
// Paths with no script answer 404 with a small "404 Not Found" page.
class LoopbackServer
{
public:
    using Fallback = std::function<bool(const std::string &path, ScriptedReply &reply)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    // path begins with "/"; the query part of a request is ignored when matching.
    void route(const QString &path, const ScriptedReply &reply);
    void routeHtml(const QString &path, const QByteArray &body, int status = 200)
    {
        route(path, ScriptedReply::html(body, status));
    }
    // Answers paths that have no script; returns false to fall through to 404.
    void setFallback(Fallback fallback);

    int port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:PORT"
    QString url(const QString &path) const { return baseUrl() + path; }

    int hits(const QString &path) const; // requests received on that path
    int totalHits() const;
    QList<QString> requestLog() const; // every request target (path and query), in arrival order
    QList<ReceivedRequest> receivedRequests() const; // in arrival order

private:
    void handle(const std::string &path, const std::string &target, const std::string &userAgent,
                const std::string &method, ScriptedReply &reply);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, ScriptedReply> m_routes;
    std::map<std::string, int> m_hits;
    QList<QString> m_requestLog;
    QList<ReceivedRequest> m_received;
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    Fallback m_fallback;
};

} // namespace qm::testing
