/*
 * Serves the deliberately broken HTTP replies described for FaultServer from a QTcpServer on the
 * loopback address. Each connection's bytes gather in m_requests until the blank line that ends
 * the header. The target from the request line then picks one reply in answer, and the socket is
 * marked answered so later bytes are dropped. The large compressed bodies are built once into
 * function statics during construction. Slow and endless replies are driven by timers and
 * bytesWritten connections owned by the socket, so they stop when the socket is deleted after
 * disconnecting.
 */
#include "faultserver.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <sys/socket.h>
#include <zlib.h>

namespace qm::testing {

namespace {

// One mebibyte: the unit for building the bomb body, the size of each write of /huge, and the
// queue limit that paces it.
constexpr qint64 kHugeChunk = 1024 * 1024;

QByteArray gzipped(const QByteArray &plain)
{
    z_stream stream = {};
    // 15 window bits plus 16: a gzip wrapper instead of a zlib one.
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the largest output one Z_FINISH call can produce for this input, so a single
    // deflate call ends the stream and total_out trims the buffer to the real length.
    QByteArray out(int(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// 256 MiB of zeros, compressed a mebibyte at a time so the plain text is never held whole.
const QByteArray &bombBody()
{
    // Built on the first call and kept for the rest of the process; the constructor calls this so
    // the cost is paid before any client connects.
    static const QByteArray body = [] {
        z_stream stream = {};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
        const QByteArray zeros(kHugeChunk, '\0');
        QByteArray out;
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        // 256 passes of 1 MiB make 256 MiB; the pass starting at 255 MiB is the last and finishes
        // the stream.
        for (qint64 done = 0; done < FaultServer::kBombBytes; done += kHugeChunk) {
            const bool last = done + kHugeChunk >= FaultServer::kBombBytes;
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
            stream.avail_in = uInt(zeros.size());
            // Deflate is called again while it fills the 64 KiB buffer completely; leaving room
            // means it has taken all of this pass's input, and on the last pass written the
            // stream's end. Each time only the filled part is appended.
            do {
                stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
                stream.avail_out = uInt(buffer.size());
                deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
                out.append(buffer.constData(), buffer.size() - qsizetype(stream.avail_out));
            } while (stream.avail_out == 0);
        }
        deflateEnd(&stream);
        return out;
    }();
    return body;
}

QByteArray gzipPage()
{
    // The title comes from gzipPageTitle so tests can look for it after decompression; the ok.html
    // link gives a crawler one page to follow.
    QByteArray page = "<html><head><title>" + FaultServer::gzipPageTitle().toUtf8() +
                      "</title><meta name=\"description\" content=\"A long page\"></head><body>"
                      "<a href=\"ok.html\">more</a>\n";
    const QByteArray paragraph = "<p>Shoes, boots and sandals for every season of the year.</p>\n";
    // The loop stops at the first size at or above 20 MiB, so it overshoots by at most one
    // paragraph; reserving that plus a little for the closing tags avoids regrowth.
    page.reserve(FaultServer::kGzipPageBytes + paragraph.size() + 32);
    while (page.size() < FaultServer::kGzipPageBytes)
        page += paragraph;
    return gzipped(page + "</body></html>");
}

const QByteArray &gzipPageBody()
{
    static const QByteArray body = gzipPage();
    return body;
}

QByteArray linksPage()
{
    QByteArray page = "<html><head><title>Many links</title></head><body>"
                      "<a href=\"ok.html\">first</a>\n";
    // Each link line takes under 40 bytes, so the buffer is reserved once for all 200,000 lines.
    page.reserve(FaultServer::kLinkCount * 40);
    for (int i = 0; i < FaultServer::kLinkCount; ++i)
        page += "<a href=\"/item?id=" + QByteArray::number(i) + "\">item</a>\n";
    return page + "</body></html>";
}

QByteArray nestedPage()
{
    QByteArray page = "<html><head><title>Nested</title></head><body>";
    for (int i = 0; i < FaultServer::kNestedCount; ++i)
        page += i % 2 ? "<span class=\"s\">" : "<div class=\"d\">";
    return page + "deep</body></html>";
}

QByteArray binaryBody()
{
    QByteArray bytes(256 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same 256 KiB on every run.
    QRandomGenerator generator(15);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QByteArray bomPage()
{
    const QString page = QStringLiteral("<html><head><title>") + FaultServer::bomTitle() +
                         QStringLiteral("</title></head><body><a href=\"ok.html\">ok</a>"
                                        "</body></html>");
    // FF FE is the UTF-16 little-endian byte order mark, so each UTF-16 unit follows as its low
    // byte and then its high byte; the reply still claims charset=utf-8.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : page) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

QByteArray head(int status, const QByteArray &reason, const QList<QByteArray> &headers)
{
    // Every reply gets Connection: close and the blank line here, so the body starts straight
    // after the returned text.
    QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const QByteArray &header : headers)
        text += header + "\r\n";
    return text + "Connection: close\r\n\r\n";
}

QByteArray whole(const QByteArray &contentType, const QByteArray &body,
                 const QList<QByteArray> &extra = {})
{
    // Content-Length is always the exact body size, so these replies are complete on the wire.
    QList<QByteArray> headers{"Content-Type: " + contentType,
                              "Content-Length: " + QByteArray::number(body.size())};
    headers += extra;
    return head(200, "OK", headers) + body;
}

QByteArray redirect(const QByteArray &location)
{
    return head(302, "Found", {"Location: " + location, "Content-Length: 0"});
}

void closeAfterWriting(QTcpSocket *socket, const QByteArray &bytes)
{
    socket->write(bytes);
    // disconnectFromHost waits until the queued bytes are written before closing, so the whole
    // reply reaches the client.
    socket->disconnectFromHost();
}

// Closes with a reset instead of the orderly end: a lingering time of zero.
void resetConnection(QTcpSocket *socket)
{
    // l_onoff 1 with l_linger 0 makes the close discard unsent data and send a reset instead of
    // the normal end; abort then closes the socket at once.
    const linger noLinger{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger,
                 sizeof noLinger);
    socket->abort();
}

} // namespace

FaultServer::FaultServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    // The compressed bodies take a moment to make; they are made before any client waits.
    bombBody();
    gzipPageBody();
    connect(m_server, &QTcpServer::newConnection, this, &FaultServer::onNewConnection);
    if (!m_server->listen(QHostAddress::LocalHost))
        qFatal("fault server: cannot listen");
}

FaultServer::~FaultServer() = default;

QString FaultServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path);
}

void FaultServer::onNewConnection()
{
    // Takes every waiting connection. Each socket deletes itself once disconnected, its half-read
    // request is removed when it is destroyed, and each batch of incoming bytes goes to
    // onReadyRead.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_requests.remove(socket); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    }
}

void FaultServer::onReadyRead(QTcpSocket *socket)
{
    // Bytes are read even on an answered socket so they do not pile up in its buffer.
    const QByteArray bytes = socket->readAll();
    if (socket->property("answered").toBool())
        return; // anything after the request is ignored
    QByteArray &request = m_requests[socket];
    request += bytes;
    // Waits for the blank line ending the header; a request split across packets keeps
    // accumulating in m_requests.
    if (!request.contains("\r\n\r\n"))
        return;
    const QByteArray line = request.left(request.indexOf("\r\n"));
    m_requests.remove(socket);
    socket->setProperty("answered", true);
    // The request line's second word is the target, e.g. GET /start?to=/ok.html HTTP/1.1 gives
    // /start?to=/ok.html; a line with a single word yields an empty target, which falls through to
    // the 404.
    answer(socket, line.split(' ').value(1));
}

void FaultServer::answer(QTcpSocket *socket, const QByteArray &target)
{
    // The query is cut off for matching, so /item?id=3 is matched as /item.
    const qsizetype query = target.indexOf('?');
    const QByteArray path = query < 0 ? target : target.left(query);
    const QByteArray html = "text/html; charset=utf-8";
    if (path == "/silent") {
        return; // the connection stays open until the client gives up
    } else if (path == "/slow") {
        socket->write(head(200, "OK", {"Content-Type: " + html, "Content-Length: 1000"}));
        // Only the header goes out here; the body follows one byte a second from dripSlowly.
        dripSlowly(socket);
    } else if (path == "/reset") {
        socket->write(head(200, "OK", {"Content-Type: " + html, "Content-Length: 100000"}) +
                      "<html><head><title>Reset</title></head><body>" + QByteArray(1000, 'x'));
        // The header, 45 bytes of markup and 1,000 x's go out first; 200 ms later a timer owned by
        // the socket resets the connection, with most of the 100,000 announced bytes never sent.
        QTimer::singleShot(200, socket, [socket] { resetConnection(socket); });
    } else if (path == "/short") {
        // 39 bytes of markup plus 460 x's make 499 bytes against the 1,000 announced, followed by
        // an orderly close.
        closeAfterWriting(socket,
                          head(200, "OK", {"Content-Type: " + html, "Content-Length: 1000"}) +
                              "<html><head><title>Short</title></head>" + QByteArray(460, 'x'));
    } else if (path == "/loop") {
        // Every hop names the same path, so a client following redirects never reaches a page.
        closeAfterWriting(socket, redirect("/loop"));
    } else if (path == "/ftp") {
        closeAfterWriting(socket, redirect("ftp://127.0.0.1/file.html"));
    } else if (path == "/huge") {
        // Without Content-Length the body ends only when the server closes after 60 MiB or the
        // client leaves.
        socket->write(head(200, "OK", {"Content-Type: " + html}));
        streamHuge(socket);
    } else if (path == "/bomb") {
        // Content-Length is the compressed size; only a client that inflates the body meets the
        // 256 MiB.
        closeAfterWriting(socket, whole(html, bombBody(), {"Content-Encoding: gzip"}));
    } else if (path == "/gzip-page") {
        closeAfterWriting(socket, whole(html, gzipPageBody(), {"Content-Encoding: gzip"}));
    } else if (path == "/binary") {
        closeAfterWriting(socket, whole("application/octet-stream", binaryBody()));
    } else if (path == "/bad-utf8") {
        closeAfterWriting(socket,
                          whole("text/html", "<html><head><title>" + badUtf8Title().toUtf8() +
                                                 "</title></head><body>Caf\xFF "
                                                 "<a href=\"ok.html\">ok</a>"
                                                 "</body></html>"));
    } else if (path == "/bom") {
        closeAfterWriting(socket, whole(html, bomPage()));
    } else if (path == "/links") {
        closeAfterWriting(socket, whole(html, linksPage()));
    } else if (path == "/nested") {
        closeAfterWriting(socket, whole(html, nestedPage()));
    } else if (path == "/close") {
        // Nothing is written at all, not even a status line.
        socket->disconnectFromHost();
    } else if (path == "/bad-chunk") {
        // zz is not a hexadecimal chunk size, so the body cannot be parsed even though a
        // terminating zero chunk follows.
        closeAfterWriting(socket,
                          head(200, "OK", {"Content-Type: " + html, "Transfer-Encoding: chunked"}) +
                              "zz\r\n<html><title>Chunk</title></html>\r\n0\r\n\r\n");
    } else if (path == "/ok.html") {
        closeAfterWriting(socket, whole(html, "<html><head><title>Fine page</title>"
                                              "<meta name=\"description\" content=\"All well\">"
                                              "</head><body>Fine</body></html>"));
    } else if (path == "/start") {
        // Example: /start?to=/ok.html links to url("/ok.html"). Without a ? the index is -1,
        // mid(0) is the whole target, no to item is found, and the link points at the server root.
        const QString to = QUrlQuery(QString::fromLatin1(target.mid(query + 1)))
                               .queryItemValue(QStringLiteral("to"));
        closeAfterWriting(socket,
                          whole(html, "<html><head><title>Start</title></head><body><a href=\"" +
                                          url(to).toUtf8() + "\">the link</a></body></html>"));
    } else {
        closeAfterWriting(socket, head(404, "Not Found", {"Content-Length: 0"}));
    }
}

void FaultServer::dripSlowly(QTcpSocket *socket)
{
    // The timer is a child of the socket, so it stops and is freed when the socket is deleted.
    auto *timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
    timer->start(1000);
}

void FaultServer::streamHuge(QTcpSocket *socket)
{
    // The running total is shared by every copy of the lambda, so each bytesWritten call sees what
    // earlier calls sent.
    auto sent = std::make_shared<qint64>(0);
    const auto more = [socket, sent] {
        // Holding back while more than 1 MiB is still queued keeps the write buffer bounded when
        // the client reads slowly; a socket no longer connected gets nothing more.
        if (socket->bytesToWrite() > kHugeChunk || socket->state() != QTcpSocket::ConnectedState)
            return;
        // After sixty 1 MiB chunks the server closes, which is the only end this unlengthed body
        // has.
        if (*sent >= kHugeBytes) {
            socket->disconnectFromHost();
            return;
        }
        socket->write(QByteArray(kHugeChunk, 'x'));
        *sent += kHugeChunk;
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    // The first chunk is written here; every later one is triggered by bytesWritten.
    more();
}

} // namespace qm::testing
