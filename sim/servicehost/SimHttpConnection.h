#pragma once

#include "sim/servicehost/SimConnectionOptions.h"
#include "sim/servicehost/SimReply.h"
#include "sim/servicehost/SimRequest.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

// One client connection of the simulated host: reads an HTTP/1.1 request
// (head, then a body of Content-Length bytes), hands it to the host and
// writes the reply, then closes, or with keep-alive reads the next request.
// Oversized, malformed or incomplete requests get an error status; chunked
// bodies are not supported.
class SimHttpConnection : public QObject
{
public:
    using Handler = std::function<SimReply(const SimRequest &)>;

    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr qsizetype kMaxBodyBytes = 64 * 1024 * 1024;

    SimHttpConnection(QTcpSocket *socket, Handler handler, const SimConnectionOptions &options, QObject *parent);

    // Called once the connection has closed after waiting in vain for a
    // request (its 408 written): a kept-alive connection left idle.
    void setIdleClosedObserver(std::function<void()> observer) { m_idleClosed = std::move(observer); }

private:
    void readAvailable();
    // Reads the head once it is whole; false when it was refused.
    bool readHead();
    void respond(const SimReply &reply);
    // Writes the rest of a dripping reply, one piece per tick.
    void dripNext();
    void finishReply();
    void awaitRequest();

    QPointer<QTcpSocket> m_socket;
    Handler m_handler;
    SimConnectionOptions m_options;
    QTimer m_requestWait;
    QTimer m_drip;
    QByteArray m_buffer;
    QByteArray m_unsent;
    std::optional<SimRequest> m_head;
    qsizetype m_bodyStart = 0;
    qsizetype m_bodyLength = 0;
    bool m_answered = false;
    bool m_closeAfterReply = true;
    // The wait ran out before any byte of a request came.
    bool m_waitedIdle = false;
    std::function<void()> m_idleClosed;
};
