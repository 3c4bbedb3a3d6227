/*
 * Qt Network's side of NetworkBackend, whose objects hand work on to the Qt wrapper classes.
 */
#pragma once

#include "platform/net/NetworkBackend.h"

// The NetworkBackend on Qt Network, in the module NetworkModule loads.
class QtNetworkBackend : public NetworkBackend
{
public:
    // The object returned is the manager that sendHttp and download later take and cast back to a
    // QNetworkAccessManager.
    QObject *makeAccessManager(QObject *parent) override;
    void sendHttp(QObject *manager, const HttpRequest &request, int timeoutMs,
                  std::function<void(const HttpReply &)> done) override;
    // The returned call ends the download early.
    std::function<void()> download(QObject *manager, const QUrl &url, const DownloadLimits &limits,
                                   std::function<void(const Download &)> done) override;
    std::unique_ptr<DiskCache> makeDiskCache(const QString &directory) override;
    bool isLocalWiFiReachable() override;
    bool isInternetReachable() override;
    bool isLoopbackAddress(const QString &host) override;
    StreamSocket *makeLocalSocket(const QString &name, QObject *parent) override;
    StreamSocket *makeTcpSocket(const QString &address, quint16 port, QObject *parent) override;
    LocalListener *makeLocalListener(QObject *parent) override;
    bool removeLocalServer(const QString &name) override;
};
