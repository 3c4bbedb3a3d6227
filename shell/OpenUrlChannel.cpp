#include "shell/OpenUrlChannel.h"

#include "platform/core/Configuration.h"
#include "platform/core/Sandbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace {

const QByteArray kTaken = "taken\n";
const QByteArray kRefused = "refused\n";

} // namespace

OpenUrlChannel::OpenUrlChannel(QObject *parent)
    : QObject(parent)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
            readFrom(socket);
        }
    });
}

QString OpenUrlChannel::serverName()
{
    // One channel per home folder, so separate data folders run side by side.
    const QByteArray home = QDir(Sandbox::home()).canonicalPath().toUtf8();
    return QStringLiteral("pacelet-") + QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(16));
}

bool OpenUrlChannel::accepts(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    if (scheme.startsWith(QLatin1String("tencent")))
        return true;
    const QString chatAppId = Configuration::value(QStringLiteral("chat.appId"));
    return !chatAppId.isEmpty() && scheme == chatAppId.toLower();
}

bool OpenUrlChannel::sendToRunningInstance(const QUrl &url, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(url.toEncoded() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.endsWith('\n') && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    return answer == kTaken;
}

bool OpenUrlChannel::listen(std::function<void(const QUrl &)> handler)
{
    m_handler = std::move(handler);
    // Listening would take the name over from an instance that runs.
    QLocalSocket probe;
    probe.connectToServer(serverName());
    if (probe.waitForConnected(kSendTimeoutMs))
        return false;
    // A name left behind by an instance that ended without closing it.
    QLocalServer::removeServer(serverName());
    return m_server.listen(serverName());
}

void OpenUrlChannel::readFrom(QLocalSocket *socket)
{
    QByteArray line = socket->property("pending").toByteArray() + socket->readAll();
    if (!line.contains('\n')) {
        if (line.size() > kMaxUrlBytes)
            socket->disconnectFromServer();
        else
            socket->setProperty("pending", line);
        return;
    }
    line.truncate(line.indexOf('\n'));
    const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
    const bool taken = line.size() <= kMaxUrlBytes && accepts(url);
    socket->write(taken ? kTaken : kRefused);
    socket->disconnectFromServer();
    if (taken && m_handler)
        m_handler(url);
}
