#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace qm::testing {

// An HTTP server on 127.0.0.1 that misbehaves on purpose, one way per path. It lives on the
// event loop of the thread that made it, so a test that waits for a child process through
// the event loop (QSignalSpy::wait) keeps it answering. Every reply closes its connection.
//
//   /silent      accepts the request and never answers
//   /slow        announces 1,000 bytes and sends one a second
//   /reset       announces 100,000 bytes, sends 1,000, then resets the connection
//   /short       announces 1,000 bytes, sends 500 and closes
//   /loop        redirects to itself
//   /ftp         redirects to an ftp: address
//   /huge        60 MiB without a length, until the client gives up
//   /bomb        gzip that inflates to 256 MiB of zeros
//   /gzip-page   a real 20 MiB page, gzip compressed far beyond 40:1
//   /binary      random bytes as application/octet-stream
//   /bad-utf8    an undeclared UTF-8 page with one ill-formed byte
//   /bom         a UTF-16 page with a byte order mark, served as charset=utf-8
//   /links       a page of 200,000 links
//   /nested      a page of 100,000 nested tags, none closed
//   /close       accepts the connection and closes it without a word
//   /bad-chunk   a chunked body whose first chunk size is not a number
//   /ok.html     a plain page with a title, a description and no links
//   /start?to=P  a page whose only link is to path P (a harvest's start page)
// Anything else answers 404.
class FaultServer : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kHugeBytes = 60LL * 1024 * 1024;
    static constexpr qint64 kBombBytes = 256LL * 1024 * 1024;
    static constexpr qint64 kGzipPageBytes = 20LL * 1024 * 1024;
    static constexpr int kLinkCount = 200'000;
    static constexpr int kNestedCount = 100'000;

    explicit FaultServer(QObject *parent = nullptr);
    ~FaultServer() override;

    QString url(const QString &path) const;

    // What the fixed pages say, for tests to look for.
    static QString gzipPageTitle() { return QStringLiteral("Twenty mebibytes of shoes"); }
    static QString badUtf8Title() { return QStringLiteral("Café crème"); }
    static QString bomTitle() { return QStringLiteral("Tête-à-tête"); }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &target);
    void dripSlowly(QTcpSocket *socket);
    void streamHuge(QTcpSocket *socket);

    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, QByteArray> m_requests;
};

} // namespace qm::testing
