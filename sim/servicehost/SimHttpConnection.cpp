/*
 * Drives one client socket through a request and reply loop. awaitRequest arms the request timer
 * and parses whatever is already buffered. readAvailable gathers bytes until the head and the body
 * are whole, and the handler produces a reply. respond writes the reply at once or in drips, then
 * finishReply either closes or loops back for the next request. While a reply is pending,
 * m_answered blocks parsing; m_buffer keeps bytes across requests, so pipelined requests are not
 * lost.
 */
#include "sim/servicehost/SimHttpConnection.h"

SimHttpConnection::SimHttpConnection(QTcpSocket *socket, Handler handler, const SimConnectionOptions &options,
                                     QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_handler(std::move(handler))
    , m_options(options)
{
    // Parenting ties the socket's lifetime to the connection, which deletes itself once the socket
    // disconnects, whichever side closed it.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, [this] { readAvailable(); });
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        if (m_waitedIdle && m_idleClosed)
            m_idleClosed();
        deleteLater();
    });
    m_requestWait.setSingleShot(true);
    connect(&m_requestWait, &QTimer::timeout, this, [this] {
        // Idle means the timer fired with nothing buffered and no head parsed; a half-received
        // request still gets a 408 but does not count as an idle close.
        m_waitedIdle = m_buffer.isEmpty() && !m_head;
        m_closeAfterReply = true;
        respond(SimReply::text("request not complete in time", 408));
    });
    connect(&m_drip, &QTimer::timeout, this, [this] { dripNext(); });
    awaitRequest();
}

void SimHttpConnection::awaitRequest()
{
    m_head.reset();
    m_answered = false;
    m_requestWait.start(m_options.requestWaitMs);
    readAvailable();
}

void SimHttpConnection::readAvailable()
{
    if (!m_socket || m_answered)
        return;
    m_buffer += m_socket->readAll();
    if (!m_head && !readHead())
        return;
    // Example: the head ends at index 100, so the body starts at 104, and with Content-Length 10
    // this waits until the buffer holds 114 bytes. Any extra bytes stay buffered for the next
    // request.
    if (m_buffer.size() - m_bodyStart < m_bodyLength)
        return;
    m_requestWait.stop();
    m_head->body = m_buffer.mid(m_bodyStart, m_bodyLength);
    m_buffer.remove(0, m_bodyStart + m_bodyLength);
    m_closeAfterReply = !m_options.keepAlive || m_head->header("Connection").toLower() == "close";
    const SimReply reply = m_handler(*m_head);
    // While a deferred or hanging reply is pending, the request timer is already stopped, so no
    // 408 can interrupt it.
    if (reply.deferred) {
        m_answered = true;
        QPointer<SimHttpConnection> self(this);
        // The callback writes nothing and returns false when the connection object or its socket
        // is gone or no longer connected; otherwise it writes the reply and returns true.
        reply.deferred([self](const SimReply &later) {
            if (!self || !self->m_socket || self->m_socket->state() != QAbstractSocket::ConnectedState)
                return false;
            self->respond(later);
            return true;
        });
    } else if (!reply.hang) {
        respond(reply);
    } else {
        m_answered = true; // keep the connection open and unanswered
    }
}

bool SimHttpConnection::readHead()
{
    const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (m_buffer.size() > kMaxHeadBytes)
            respond(SimReply::text("request head too large", 431));
        return false;
    }
    m_head = SimRequest::parseHead(m_buffer.left(headEnd));
    m_closeAfterReply = true; // until the request is whole, an error ends the connection
    if (!m_head) {
        respond(SimReply::text("malformed request", 400));
        return false;
    }
    if (!m_head->header("Transfer-Encoding").isEmpty()) {
        respond(SimReply::text("chunked bodies are not supported", 501));
        return false;
    }
    bool ok = true;
    const QByteArray length = m_head->header("Content-Length");
    // A missing Content-Length means no body; text that is not a number, or is negative, is
    // refused with 400.
    m_bodyLength = length.isEmpty() ? 0 : length.toLongLong(&ok);
    if (!ok || m_bodyLength < 0) {
        respond(SimReply::text("bad Content-Length", 400));
        return false;
    }
    if (m_bodyLength > kMaxBodyBytes) {
        respond(SimReply::text("Content-Length too large", 413));
        return false;
    }
    m_bodyStart = headEnd + 4;
    return true;
}

void SimHttpConnection::respond(const SimReply &reply)
{
    m_answered = true;
    m_requestWait.stop();
    if (!m_socket)
        return;
    // Closes without writing a single byte, as if the host dropped the request.
    if (reply.closeUnanswered) {
        m_socket->disconnectFromHost();
        return;
    }
    // A host that answers 408 has given up on the connection.
    if (reply.status == 408)
        m_closeAfterReply = true;
    // The argument tells serialization whether the connection stays open after this reply.
    m_unsent = reply.serialized(!m_closeAfterReply);
    if (m_options.cutMidBody) {
        // The head and half the body; then the line goes dead.
        m_unsent.chop(reply.body.size() - reply.body.size() / 2);
        m_closeAfterReply = true;
    }
    if (m_options.dripBytes > 0) {
        // The first piece goes out at once and the rest one per tick. finishReply runs only after
        // the last piece, so closing or reading the next request waits for the whole reply.
        m_drip.start(m_options.dripIntervalMs);
        dripNext();
        return;
    }
    m_socket->write(m_unsent);
    m_unsent.clear();
    finishReply();
}

void SimHttpConnection::dripNext()
{
    if (!m_socket)
        return;
    m_socket->write(m_unsent.left(m_options.dripBytes));
    m_unsent.remove(0, m_options.dripBytes);
    if (m_unsent.isEmpty()) {
        m_drip.stop();
        finishReply();
    }
}

void SimHttpConnection::finishReply()
{
    if (!m_socket)
        return;
    if (m_closeAfterReply) {
        m_socket->disconnectFromHost();
        return;
    }
    // The next request may already be waiting in the buffer.
    awaitRequest();
}
