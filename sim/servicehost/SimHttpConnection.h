#pragma once

#include "sim/servicehost/SimReply.h"
#include "sim/servicehost/SimRequest.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <functional>

// One client connection of the simulated host: reads one HTTP/1.1 request
// (head, then a body of Content-Length bytes), hands it to the host and
// writes the reply, then closes. Oversized or malformed requests get an
// error status; chunked bodies are not supported.
class SimHttpConnection : public QObject
{
public:
    using Handler = std::function<SimReply(const SimRequest &)>;

    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr qsizetype kMaxBodyBytes = 64 * 1024 * 1024;

    SimHttpConnection(QTcpSocket *socket, Handler handler, QObject *parent);

private:
    void readAvailable();
    void respond(const SimReply &reply);

    QPointer<QTcpSocket> m_socket;
    Handler m_handler;
    QByteArray m_buffer;
    std::optional<SimRequest> m_head;
    qsizetype m_bodyStart = 0;
    qsizetype m_bodyLength = 0;
    bool m_answered = false;
};
