#pragma once

#include "platform/net/NetworkBackend.h"

#include <QString>

// The backend of a phone without a network, for when the network module
// cannot be loaded: every exchange and connection fails a moment after it is
// asked for, saying why; nothing is reachable and nothing is kept.
class UnavailableNetworkBackend : public NetworkBackend
{
public:
    explicit UnavailableNetworkBackend(QString why);

    QObject *makeAccessManager(QObject *parent) override;
    void sendHttp(QObject *manager, const HttpRequest &request, int timeoutMs,
                  std::function<void(const HttpReply &)> done) override;
    std::function<void()> download(QObject *manager, const QUrl &url, const DownloadLimits &limits,
                                   std::function<void(const Download &)> done) override;
    std::unique_ptr<DiskCache> makeDiskCache(const QString &directory) override;
    bool isLocalWiFiReachable() override { return false; }
    bool isInternetReachable() override { return false; }
    bool isLoopbackAddress(const QString &) override { return false; }
    StreamSocket *makeLocalSocket(const QString &name, QObject *parent) override;
    StreamSocket *makeTcpSocket(const QString &address, quint16 port, QObject *parent) override;
    LocalListener *makeLocalListener(QObject *parent) override;
    bool removeLocalServer(const QString &) override { return false; }

private:
    QString m_why;
};
