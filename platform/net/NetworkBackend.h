#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResult.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class DiskCache;
class LocalListener;
class QObject;
class StreamSocket;

// What the app does through Qt Network. The backend lives in a module of
// its own that NetworkModule loads when the app first uses the network:
// linked into the app, Qt Network and the Kerberos and proxy libraries it
// brings would be loaded at every start, before the first page shows. HTTP,
// downloads and the disk cache are used on the thread of the application
// object; a socket or listener lives on the thread that made it.
class NetworkBackend
{
public:
    // How an HTTP exchange ended: `failure` when it ended without a whole
    // reply (refused, timed out, too large, redirected elsewhere), else the
    // reply that came, for HttpClient to judge.
    struct HttpReply
    {
        std::optional<HttpResult> failure;
        int status = 0;
        QByteArray contentType;
        QByteArray body;
        // The reply answers a later leg of the request (a write sent on
        // where a 307 or 308 pointed), not the request as it was written.
        bool redirected = false;
    };

    // The bounds of a download, so that a peer cannot make the app hold more.
    struct DownloadLimits
    {
        int silenceTimeoutMs = 0; // of no data at all
        qint64 maxBodyBytes = 0;  // refused at once when announced larger
    };

    // How a download ended: `ok` when a reply came with no error, from the
    // address `finalUrl` (after redirects); `body` is empty when it was
    // refused for its size.
    struct Download
    {
        bool ok = false;
        QUrl finalUrl;
        int status = 0;
        QByteArray body;
    };

    virtual ~NetworkBackend() = default;

    // A new QNetworkAccessManager, child of `parent`, for the calls below.
    virtual QObject *makeAccessManager(QObject *parent) = 0;
    // Sends `request` through `manager` (a QNetworkAccessManager) with no
    // cookie, cache or credential kept and redirects followed within its
    // origin only (a write's 307 or 308 once, its 301, 302 or 303 never:
    // HttpRequest::goesOutOnce); cut off after
    // `timeoutMs` in which no byte went out or came in, after many times
    // that in all, or past its body limit. `done` runs once, later.
    virtual void sendHttp(QObject *manager, const HttpRequest &request, int timeoutMs,
                          std::function<void(const HttpReply &)> done) = 0;
    // Fetches `url` with a GET through `manager`, from the network and not
    // its cache, within `limits`. `done` runs once, later. Returns a call
    // that ends the download early, as a failed one; it does nothing once
    // the download has ended.
    virtual std::function<void()> download(QObject *manager, const QUrl &url, const DownloadLimits &limits,
                                           std::function<void(const Download &)> done) = 0;
    // A cache of downloaded bodies in `directory`.
    virtual std::unique_ptr<DiskCache> makeDiskCache(const QString &directory) = 0;

    virtual bool isLocalWiFiReachable() = 0;
    virtual bool isInternetReachable() = 0;
    // Whether `host` is an address of this machine's loopback (not a name).
    virtual bool isLoopbackAddress(const QString &host) = 0;

    // Sockets that connect when opened: to the local socket `name`, or to
    // the TCP `address` (an address, not a name) and `port`.
    virtual StreamSocket *makeLocalSocket(const QString &name, QObject *parent) = 0;
    virtual StreamSocket *makeTcpSocket(const QString &address, quint16 port, QObject *parent) = 0;
    virtual LocalListener *makeLocalListener(QObject *parent) = 0;
    // Removes a local socket's name left behind by a listener that ended
    // without closing it.
    virtual bool removeLocalServer(const QString &name) = 0;
};
