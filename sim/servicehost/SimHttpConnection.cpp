#include "sim/servicehost/SimHttpConnection.h"

SimHttpConnection::SimHttpConnection(QTcpSocket *socket, Handler handler, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_handler(std::move(handler))
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, [this] { readAvailable(); });
    connect(socket, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
    readAvailable();
}

void SimHttpConnection::readAvailable()
{
    if (!m_socket || m_answered)
        return;
    m_buffer += m_socket->readAll();
    if (!m_head) {
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (m_buffer.size() > kMaxHeadBytes)
                respond(SimReply::text("request head too large", 431));
            return;
        }
        m_head = SimRequest::parseHead(m_buffer.left(headEnd));
        if (!m_head) {
            respond(SimReply::text("malformed request", 400));
            return;
        }
        if (!m_head->header("Transfer-Encoding").isEmpty()) {
            respond(SimReply::text("chunked bodies are not supported", 501));
            return;
        }
        bool ok = true;
        const QByteArray length = m_head->header("Content-Length");
        m_bodyLength = length.isEmpty() ? 0 : length.toLongLong(&ok);
        if (!ok || m_bodyLength < 0 || m_bodyLength > kMaxBodyBytes) {
            respond(SimReply::text("bad or too large Content-Length", 413));
            return;
        }
        m_bodyStart = headEnd + 4;
    }
    if (m_buffer.size() - m_bodyStart < m_bodyLength)
        return;
    m_head->body = m_buffer.mid(m_bodyStart, m_bodyLength);
    const SimReply reply = m_handler(*m_head);
    if (reply.deferred) {
        m_answered = true;
        QPointer<SimHttpConnection> self(this);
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

void SimHttpConnection::respond(const SimReply &reply)
{
    m_answered = true;
    if (!m_socket)
        return;
    m_socket->write(reply.serialized());
    m_socket->disconnectFromHost();
}
