/*
 * Implements NetworkBackend on Qt Network. HTTP exchanges and downloads go to QtHttpExchange and
 * QtDownload through the QNetworkAccessManager that makeAccessManager made. Sockets and listeners
 * are wrapped in QtStreamSocket and QtLocalListener. Reachability asks QNetworkInformation first
 * and falls back to scanning the network interfaces.
 */
#include "platform/net/QtNetworkBackend.h"

#include "platform/net/QtDiskCache.h"
#include "platform/net/QtDownload.h"
#include "platform/net/QtHttpExchange.h"
#include "platform/net/QtLocalListener.h"
#include "platform/net/QtStreamSocket.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkInterface>

namespace {

QNetworkInformation *information()
{
    // The default backend is loaded once, on the first call; if it fails to load, every later call
    // gets null without trying again.
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    return loaded ? QNetworkInformation::instance() : nullptr;
}

bool interfaceUp(bool wifiOnly)
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        // An interface counts only if it is up, running, not loopback and holds at least one
        // address.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack) || interface.addressEntries().isEmpty())
            continue;
        // With wifiOnly only a Wi-Fi interface passes; otherwise the first interface that passes
        // the checks above decides.
        if (!wifiOnly || interface.type() == QNetworkInterface::Wifi)
            return true;
    }
    return false;
}

QNetworkAccessManager *accessManager(QObject *manager)
{
    auto *access = qobject_cast<QNetworkAccessManager *>(manager);
    // sendHttp and download expect the manager made by makeAccessManager; the assertion stops
    // debug builds on any other object.
    Q_ASSERT(access);
    return access;
}

} // namespace

QObject *QtNetworkBackend::makeAccessManager(QObject *parent)
{
    return new QNetworkAccessManager(parent);
}

void QtNetworkBackend::sendHttp(QObject *manager, const HttpRequest &request, int timeoutMs,
                                std::function<void(const HttpReply &)> done)
{
    QtHttpExchange::start(accessManager(manager), request, timeoutMs, std::move(done));
}

std::function<void()> QtNetworkBackend::download(QObject *manager, const QUrl &url, const DownloadLimits &limits,
                                                 std::function<void(const Download &)> done)
{
    return QtDownload::start(accessManager(manager), url, limits, std::move(done));
}

std::unique_ptr<DiskCache> QtNetworkBackend::makeDiskCache(const QString &directory)
{
    return std::make_unique<QtDiskCache>(directory);
}

// The system's network information when Qt has a backend for it, else the
// network interfaces that are up with an address (a Wi-Fi interface for the
// local Wi-Fi, any interface but loopback for the internet).
bool QtNetworkBackend::isLocalWiFiReachable()
{
    if (QNetworkInformation *info = information(); info && info->supports(QNetworkInformation::Feature::Reachability)) {
        if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
            return false;
        // When the medium is known it alone decides, even if reachability was reported Unknown.
        if (info->supports(QNetworkInformation::Feature::TransportMedium))
            return info->transportMedium() == QNetworkInformation::TransportMedium::WiFi;
    }
    return interfaceUp(true);
}

bool QtNetworkBackend::isInternetReachable()
{
    if (QNetworkInformation *info = information(); info && info->supports(QNetworkInformation::Feature::Reachability)) {
        const auto state = info->reachability();
        // Unknown falls through to the interface scan; any other state answers, so Local or Site
        // counts as reachable too.
        if (state != QNetworkInformation::Reachability::Unknown)
            return state != QNetworkInformation::Reachability::Disconnected;
    }
    return interfaceUp(false);
}

bool QtNetworkBackend::isLoopbackAddress(const QString &host)
{
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

StreamSocket *QtNetworkBackend::makeLocalSocket(const QString &name, QObject *parent)
{
    // The socket starts with no parent and the wrapper adopts it; the name waits in the connect
    // call until open().
    return new QtStreamSocket<QLocalSocket>(new QLocalSocket, [name](QLocalSocket &socket) { socket.connectToServer(name); },
                                            parent);
}

StreamSocket *QtNetworkBackend::makeTcpSocket(const QString &address, quint16 port, QObject *parent)
{
    return new QtStreamSocket<QTcpSocket>(
        new QTcpSocket, [address, port](QTcpSocket &socket) { socket.connectToHost(QHostAddress(address), port); },
        parent);
}

LocalListener *QtNetworkBackend::makeLocalListener(QObject *parent)
{
    return new QtLocalListener(parent);
}

bool QtNetworkBackend::removeLocalServer(const QString &name)
{
    return QLocalServer::removeServer(name);
}

// C linkage lets the loader find it by its plain name; the caller owns the backend it returns.
extern "C" Q_DECL_EXPORT NetworkBackend *paceletMakeNetworkBackend() { return new QtNetworkBackend; }
