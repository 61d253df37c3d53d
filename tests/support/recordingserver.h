#pragma once

#include "loopbackserver.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

namespace qm::testing {

// One request as it came, headers and all.
struct RecordedRequest
{
    QString host;                         // the Host header, without its port
    QString path;                         // the path, also when the target came in absolute form
    bool absoluteForm = false;            // "GET http://host/path": the request came as to a proxy
    QMap<QByteArray, QByteArray> headers; // by lower-case name

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

// An HTTP server on 127.0.0.1 that keeps every request whole and answers each as its responder
// says. It serves any host name, so it also stands in for a proxy in front of named sites.
class RecordingServer
{
public:
    using Responder = std::function<ScriptedReply(const RecordedRequest &request)>;

    explicit RecordingServer(Responder responder);
    ~RecordingServer();
    RecordingServer(const RecordingServer &) = delete;
    RecordingServer &operator=(const RecordingServer &) = delete;

    int port() const { return m_port; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QList<RecordedRequest> requests() const;
    // The requests for this host and path.
    QList<RecordedRequest> requestsFor(const QString &host, const QString &path) const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    Responder m_responder;
    mutable std::mutex m_mutex;
    QList<RecordedRequest> m_requests;
};

} // namespace qm::testing
