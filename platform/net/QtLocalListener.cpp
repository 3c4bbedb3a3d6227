/*
 * Hands out connections accepted by a QLocalServer, each inside a QtStreamSocket, and passes the
 * server's newConnection signal on as the listener's own.
 */
#include "platform/net/QtLocalListener.h"

#include "platform/net/QtStreamSocket.h"

QtLocalListener::QtLocalListener(QObject *parent)
    : LocalListener(parent)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &LocalListener::newConnection);
}

bool QtLocalListener::listen(const QString &name)
{
    return m_server.listen(name);
}

StreamSocket *QtLocalListener::nextPendingConnection()
{
    QLocalSocket *socket = m_server.nextPendingConnection();
    // An accepted socket is already connected, so it gets no connect call; the listener owns the
    // wrapper it returns.
    return socket ? new QtStreamSocket<QLocalSocket>(socket, {}, this) : nullptr;
}
