/*
 * Serves one HTTP request on a loopback port from its own thread, answering with a chunked body
 * that never ends and counting how much the client has taken. listen() starts the thread, which
 * opens the server, publishes the port and releases the semaphore; the caller waits for that. The
 * write loop ends on the destructor's stop flag, on a disconnect, or once m_sent reaches the
 * give-up count.
 */
#include "sim/servicehost/EndlessChunkedPeer.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace {

// Bounds listen's wait, the wait for a connection and each wait for request bytes.
constexpr int kWaitMs = 10000;
// How long one wait for the client to take more bytes lasts before the stop
// flag is looked at again.
constexpr int kWriteWaitMs = 50;

} // namespace

EndlessChunkedPeer::EndlessChunkedPeer(qint64 giveUpBytes)
    : m_giveUpBytes(giveUpBytes)
{
}

EndlessChunkedPeer::~EndlessChunkedPeer()
{
    // The flag ends the write loop within about kWriteWaitMs; it does not cut short the waits for
    // a connection or a request.
    m_stop = true;
    wait();
}

bool EndlessChunkedPeer::listen()
{
    start();
    // A failed listen still releases with port 0, so false means either a timeout or a failed
    // listen.
    return m_listening.tryAcquire(1, kWaitMs) && m_port != 0;
}

QUrl EndlessChunkedPeer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/endless").arg(m_port.load()));
}

void EndlessChunkedPeer::run()
{
    QTcpServer server;
    const bool listening = server.listen(QHostAddress::LocalHost);
    m_port = listening ? server.serverPort() : 0;
    m_listening.release();
    if (!listening)
        return;
    if (!server.waitForNewConnection(kWaitMs))
        return;
    std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
    QByteArray request;
    while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(kWaitMs))
        request += socket->readAll();
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n");
    // Each chunk is 0x10000 'x' bytes under the hex size line "10000", 65545 bytes in all. No
    // terminating zero-size chunk is ever sent.
    const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, 'x') + "\r\n";
    qint64 written = 0;
    while (!m_stop && socket->state() == QAbstractSocket::ConnectedState && m_sent < m_giveUpBytes) {
        // A new chunk is queued only once the socket buffer is empty, so m_sent follows the
        // client's reading. Example: two chunks written with 1000 bytes still pending gives 131090
        // - 1000 = 130090.
        if (socket->bytesToWrite() == 0)
            written += socket->write(chunk);
        socket->waitForBytesWritten(kWriteWaitMs);
        m_sent = written - socket->bytesToWrite();
    }
}
