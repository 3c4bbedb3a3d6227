#include "platform/ui/ImageLoader.h"

#include "platform/core/Clock.h"
#include "platform/core/Sandbox.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/Timer.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>

#include <memory>

namespace {

std::unique_ptr<ImageLoader> &slot()
{
    static std::unique_ptr<ImageLoader> loader;
    return loader;
}

QImage decode(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

qint64 costOf(const QImage &image) { return std::max<qint64>(1, image.sizeInBytes()); }

// How much of a body the reply itself holds before it stops reading its
// socket: the body is taken from it as it arrives.
constexpr qint64 kReadBufferBytes = 64 * 1024;

// The body of one load as it arrives; `refused` once it passed the cap.
struct Arriving
{
    QByteArray body;
    bool refused = false;
};

// Moves what the reply holds into `arriving`, ending the load once the
// body would pass the cap.
void takeBody(QNetworkReply *reply, Arriving &arriving)
{
    if (arriving.refused)
        return;
    const QByteArray chunk = reply->readAll();
    if (arriving.body.size() + chunk.size() > ImageLoader::kMaxBodyBytes) {
        arriving.refused = true;
        arriving.body = QByteArray();
        reply->abort();
        return;
    }
    arriving.body += chunk;
}

} // namespace

ImageLoader &ImageLoader::sharedLoader()
{
    static const bool registered = (ServiceRegistry::add("ImageLoader", &ImageLoader::resetForTesting), true);
    Q_UNUSED(registered)
    if (!slot())
        slot().reset(new ImageLoader);
    return *slot();
}

void ImageLoader::resetForTesting() { slot().reset(); }

ImageLoader::ImageLoader()
    : m_network(new QNetworkAccessManager(this))
    , m_disk(new QNetworkDiskCache(this))
{
    m_memory.setMaxCost(kMemoryCostLimit);
    m_disk->setCacheDirectory(diskCacheDirectory());
}

QString ImageLoader::diskCacheDirectory() const { return Sandbox::library() + QStringLiteral("/Caches/images"); }

bool ImageLoader::isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

QImage ImageLoader::cachedImage(const QUrl &url)
{
    if (!isFetchable(url))
        return QImage();
    if (const QImage *held = m_memory.object(url))
        return *held;
    const QNetworkCacheMetaData meta = m_disk->metaData(url);
    if (!meta.isValid())
        return QImage();
    if (meta.expirationDate().isValid() && meta.expirationDate() < Clock::now()) {
        m_disk->remove(url);
        return QImage();
    }
    std::unique_ptr<QIODevice> stored(m_disk->data(url));
    const QImage image = stored ? decode(stored->readAll()) : QImage();
    if (image.isNull()) {
        m_disk->remove(url);
        return QImage();
    }
    m_memory.insert(url, new QImage(image), costOf(image));
    return image;
}

void ImageLoader::loadImage(const QUrl &url, QObject *context, Completion done)
{
    const QImage held = cachedImage(url);
    // A held image, or an address the loader does not fetch, answers at once.
    if (!held.isNull() || !isFetchable(url)) {
        if (done)
            done(held, url);
        return;
    }
    const bool started = m_pending.contains(url);
    m_pending[url].append(Waiter{context, std::move(done)});
    if (!started)
        fetch(url);
}

void ImageLoader::fetch(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = m_network->get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    auto arriving = std::make_shared<Arriving>();
    auto *deadline = new Timer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &Timer::timeout, reply, [reply] { reply->abort(); });
    deadline->start(kDeadlineMs);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, arriving] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxBodyBytes && !arriving->refused) {
            arriving->refused = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, arriving] { takeBody(reply, *arriving); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, arriving, deadline] {
        deadline->stop();
        takeBody(reply, *arriving);
        finished(reply, url, arriving->refused ? QByteArray() : arriving->body);
    });
}

void ImageLoader::finished(QNetworkReply *reply, const QUrl &url, const QByteArray &data)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QImage image;
    // A redirect may lead anywhere: only an answer from an http or https
    // address counts.
    if (reply->error() == QNetworkReply::NoError && isFetchable(reply->url()) && status >= 200 && status < 300) {
        image = decode(data);
        if (!image.isNull())
            keep(url, image, data);
    }
    const QList<Waiter> waiters = m_pending.take(url);
    for (const Waiter &waiter : waiters) {
        if (waiter.context && waiter.done)
            waiter.done(image, url);
    }
}

void ImageLoader::keep(const QUrl &url, const QImage &image, const QByteArray &data)
{
    m_memory.insert(url, new QImage(image), costOf(image));
    QNetworkCacheMetaData meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    meta.setLastModified(Clock::now());
    meta.setExpirationDate(Clock::now().addDays(kMaxAgeDays));
    if (QIODevice *device = m_disk->prepare(meta)) {
        device->write(data);
        m_disk->insert(device);
    }
}

void ImageLoader::clearMemory() { m_memory.clear(); }
void ImageLoader::clearDisk() { m_disk->clear(); }
