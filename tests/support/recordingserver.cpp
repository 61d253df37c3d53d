/*
 * Runs an httplib server on a loopback port that logs each GET request, whatever its path or host,
 * and lets a caller-supplied responder build the reply. Handlers run on a pool of eight threads.
 * Each handler first appends the parsed request to m_requests under m_mutex, then calls the
 * responder outside the lock, so the responder may run on several threads at once. requests() and
 * requestsFor() read copies of the log taken under the same mutex.
 */
#include "recordingserver.h"

#include <httplib.h>

#include <chrono>

namespace qm::testing {

namespace {

std::string toStd(const QByteArray &bytes)
{
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

RecordedRequest record(const httplib::Request &request)
{
    RecordedRequest recorded;
    // Header names are lower-cased to match RecordedRequest::header(). A name that repeats keeps
    // the value inserted last.
    for (const auto &[name, value] : request.headers)
        recorded.headers.insert(QByteArray::fromStdString(name).toLower(),
                                QByteArray::fromStdString(value));
    const QString host = QString::fromStdString(request.get_header_value("Host"));
    // The port is cut off and the name lower-cased: "Example.TEST:8080" becomes "example.test".
    recorded.host = host.section(u':', 0, 0).toLower();
    QString path = QString::fromStdString(request.path);
    if (path.startsWith(u"http://")) {
        recorded.absoluteForm = true;
        const qsizetype slash = path.indexOf(u'/', 7);
        path = slash < 0 ? QStringLiteral("/") : path.mid(slash);
    }
    recorded.path = path;
    return recorded;
}

} // namespace

RecordingServer::RecordingServer(Responder responder)
    : m_server(std::make_unique<httplib::Server>()), m_responder(std::move(responder))
{
    m_server->new_task_queue = [] {
        return new httplib::ThreadPool(8);
    };
    m_server->Get(".*", [this](const httplib::Request &request, httplib::Response &response) {
        const RecordedRequest recorded = record(request);
        {
            const std::lock_guard lock(m_mutex);
            m_requests.append(recorded);
        }
        const ScriptedReply reply = m_responder(recorded);
        // A set redirectTo overrides status with 302 and sends no body; the scripted headers are
        // sent either way.
        response.status = reply.redirectTo.isEmpty() ? reply.status : 302;
        for (const auto &[name, value] : reply.headers)
            response.set_header(toStd(name), toStd(value));
        if (!reply.redirectTo.isEmpty())
            response.set_header("Location", toStd(reply.redirectTo));
        else
            response.set_content(toStd(reply.body), toStd(reply.contentType).c_str());
    });
    // Binding before the listening thread starts makes the port known at once. The loop then waits
    // until the server is running, so a test can connect as soon as the constructor returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

RecordingServer::~RecordingServer()
{
    // stop() makes listen_after_bind() return, so the join below finishes.
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QList<RecordedRequest> RecordingServer::requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

// host must be given in lower case and without a port to match, since record() stores it that way.
QList<RecordedRequest> RecordingServer::requestsFor(const QString &host, const QString &path) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : requests()) {
        if (request.host == host && request.path == path)
            found.append(request);
    }
    return found;
}

} // namespace qm::testing
