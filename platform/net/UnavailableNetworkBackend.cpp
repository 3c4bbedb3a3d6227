/*
 * Implements NetworkBackend for when the network module is missing. Every HTTP exchange and
 * download fails on a later event turn with the stored reason. Sockets fail once opened, listeners
 * never listen, and the disk cache keeps nothing. The reason is prefixed once in the constructor
 * and shared by all of them.
 */
#include "platform/net/UnavailableNetworkBackend.h"

#include "platform/net/DiskCache.h"
#include "platform/net/LocalListener.h"
#include "platform/net/StreamSocket.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Runs `work` on the application's thread after the caller has returned.
void later(std::function<void()> work)
{
    // A queued call on the application object runs on a later event turn, so done never runs
    // before sendHttp or download has returned.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// Every lookup misses and every write is dropped, so callers always go on as if nothing were
// cached.
class NoDiskCache : public DiskCache
{
public:
    std::optional<QDateTime> expiry(const QUrl &) override { return std::nullopt; }
    std::optional<QByteArray> body(const QUrl &) override { return std::nullopt; }
    void insert(const QUrl &, const QByteArray &, const QDateTime &, const QDateTime &) override {}
    void remove(const QUrl &) override {}
    void clear() override {}
};

// A connection that fails as soon as it is opened.
class ClosedSocket : public StreamSocket
{
public:
    ClosedSocket(QString why, QObject *parent)
        : StreamSocket(parent)
        , m_why(std::move(why))
    {
    }

    // A zero timer emits the error after open has returned, so signals connected after open still
    // hear it; the timer dies with the socket.
    void open() override { QTimer::singleShot(0, this, [this] { emit errorOccurred(); }); }
    bool isConnected() const override { return false; }
    qint64 write(const QByteArray &) override { return -1; }
    QByteArray readAll() override { return {}; }
    bool canReadLine() const override { return false; }
    QByteArray readLine() override { return {}; }
    void abort() override {}
    void disconnectFromPeer() override {}
    // -1 is the base class's value for no descriptor.
    qintptr socketDescriptor() const override { return -1; }
    QString errorString() const override { return m_why; }
    bool waitForConnected(int) override { return false; }
    bool waitForBytesWritten(int) override { return false; }
    bool waitForReadyRead(int) override { return false; }

private:
    QString m_why;
};

class ClosedListener : public LocalListener
{
public:
    ClosedListener(QString why, QObject *parent)
        : LocalListener(parent)
        , m_why(std::move(why))
    {
    }

    bool listen(const QString &) override { return false; }
    StreamSocket *nextPendingConnection() override { return nullptr; }
    QString errorString() const override { return m_why; }

private:
    QString m_why;
};

} // namespace

// The reason is prefixed here once, so every socket, listener and failure shows the same text.
UnavailableNetworkBackend::UnavailableNetworkBackend(QString why)
    : m_why(QStringLiteral("no network: %1").arg(why))
{
}

QObject *UnavailableNetworkBackend::makeAccessManager(QObject *parent)
{
    // A plain QObject is enough, as sendHttp and download here never use the manager.
    return new QObject(parent);
}

void UnavailableNetworkBackend::sendHttp(QObject *, const HttpRequest &, int, std::function<void(const HttpReply &)> done)
{
    later([why = m_why, done = std::move(done)] {
        HttpReply reply;
        // Unreachable, with the stored reason, is the answer to any request, whatever its URL.
        reply.failure = HttpResult::failure(HttpResult::Error::Unreachable, why);
        done(reply);
    });
}

std::function<void()> UnavailableNetworkBackend::download(QObject *, const QUrl &url, const DownloadLimits &,
                                                          std::function<void(const Download &)> done)
{
    later([url, done = std::move(done)] { done(Download{false, url, 0, {}}); });
    // Nothing is in progress to stop, so the cancel call does nothing.
    return [] {};
}

std::unique_ptr<DiskCache> UnavailableNetworkBackend::makeDiskCache(const QString &)
{
    return std::make_unique<NoDiskCache>();
}

StreamSocket *UnavailableNetworkBackend::makeLocalSocket(const QString &, QObject *parent)
{
    return new ClosedSocket(m_why, parent);
}

StreamSocket *UnavailableNetworkBackend::makeTcpSocket(const QString &, quint16, QObject *parent)
{
    return new ClosedSocket(m_why, parent);
}

LocalListener *UnavailableNetworkBackend::makeLocalListener(QObject *parent)
{
    return new ClosedListener(m_why, parent);
}
