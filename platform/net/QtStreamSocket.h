/*
 * Adapts a Qt socket to StreamSocket by forwarding each call to it and passing on its signals,
 * with connecting put off until open().
 */
#pragma once

#include "platform/net/StreamSocket.h"

#include <QLocalSocket>
#include <QTcpSocket>

#include <functional>
#include <type_traits>

// A StreamSocket on a QLocalSocket or a QTcpSocket, which it owns. `connect`
// starts the connection when the socket is opened; an accepted socket has
// none.
template <typename Socket>
class QtStreamSocket : public StreamSocket
{
public:
    QtStreamSocket(Socket *socket, std::function<void(Socket &)> connect, QObject *parent)
        : StreamSocket(parent)
        , m_socket(socket)
        , m_connect(std::move(connect))
    {
        // The wrapper becomes the parent, so a socket handed in keeps no earlier owner.
        m_socket->setParent(this);
        QObject::connect(m_socket, &Socket::connected, this, &StreamSocket::connected);
        QObject::connect(m_socket, &Socket::readyRead, this, &StreamSocket::readyRead);
        QObject::connect(m_socket, &Socket::disconnected, this, &StreamSocket::disconnected);
        // The Qt signal carries an error code that StreamSocket's signal lacks; the lambda drops
        // it, and errorString gives the text.
        QObject::connect(m_socket, &Socket::errorOccurred, this, [this] { emit errorOccurred(); });
    }

    ~QtStreamSocket() override
    {
        // Closing as it goes, the socket says nothing to a wrapper that is gone.
        QObject::disconnect(m_socket, nullptr, this, nullptr);
        // The socket is deleted while the wrapper is still whole; deleting it removes it from the
        // wrapper's children, so it is deleted only once.
        delete m_socket;
    }

    void open() override
    {
        // An accepted socket has an empty m_connect, so open does nothing for it.
        if (m_connect)
            m_connect(*m_socket);
    }
    bool isConnected() const override { return m_socket->state() == Socket::ConnectedState; }
    qint64 write(const QByteArray &data) override { return m_socket->write(data); }
    QByteArray readAll() override { return m_socket->readAll(); }
    bool canReadLine() const override { return m_socket->canReadLine(); }
    QByteArray readLine() override { return m_socket->readLine(); }
    void abort() override { m_socket->abort(); }
    void disconnectFromPeer() override
    {
        // The two Qt classes name this call differently; if constexpr builds only the branch that
        // matches Socket.
        if constexpr (std::is_same_v<Socket, QLocalSocket>)
            m_socket->disconnectFromServer();
        else
            m_socket->disconnectFromHost();
    }
    qintptr socketDescriptor() const override { return m_socket->socketDescriptor(); }
    QString errorString() const override { return m_socket->errorString(); }
    bool waitForConnected(int ms) override { return m_socket->waitForConnected(ms); }
    bool waitForBytesWritten(int ms) override { return m_socket->waitForBytesWritten(ms); }
    bool waitForReadyRead(int ms) override { return m_socket->waitForReadyRead(ms); }

private:
    Socket *m_socket;
    std::function<void(Socket &)> m_connect;
};
