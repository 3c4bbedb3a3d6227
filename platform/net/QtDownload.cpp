#include "platform/net/QtDownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace {

// How much of a body the reply itself holds before it stops reading its
// socket: the body is taken from it as it arrives.
constexpr qint64 kReadBufferBytes = 64 * 1024;

// The body of one download as it arrives; `refused` once it passed the cap.
struct Arriving
{
    QByteArray body;
    bool refused = false;
};

// Moves what the reply holds into `arriving`, ending the download once the
// body would pass the cap.
void takeBody(QNetworkReply *reply, qint64 limit, Arriving &arriving)
{
    if (arriving.refused)
        return;
    const QByteArray chunk = reply->readAll();
    if (arriving.body.size() + chunk.size() > limit) {
        arriving.refused = true;
        arriving.body = QByteArray();
        reply->abort();
        return;
    }
    arriving.body += chunk;
}

} // namespace

std::function<void()> QtDownload::start(QNetworkAccessManager *manager, const QUrl &url,
                                        const NetworkBackend::DownloadLimits &limits,
                                        std::function<void(const NetworkBackend::Download &)> done)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(limits.silenceTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = manager->get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    auto arriving = std::make_shared<Arriving>();
    const qint64 limit = limits.maxBodyBytes;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, arriving] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > limit && !arriving->refused) {
            arriving->refused = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, limit, arriving] { takeBody(reply, limit, *arriving); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, limit, arriving, done = std::move(done)] {
        reply->deleteLater();
        takeBody(reply, limit, *arriving);
        NetworkBackend::Download download;
        download.ok = reply->error() == QNetworkReply::NoError;
        download.finalUrl = reply->url();
        download.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        download.body = arriving->refused ? QByteArray() : arriving->body;
        done(download);
    });
    return [guard = QPointer<QNetworkReply>(reply)] {
        if (guard && guard->isRunning())
            guard->abort();
    };
}
