#include "platform/ui/ImageLoader.h"

#include "platform/core/Clock.h"
#include "platform/core/Sandbox.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/Timer.h"
#include "platform/net/DiskCache.h"
#include "platform/net/NetworkModule.h"

#include <QBuffer>
#include <QImageReader>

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
{
    m_memory.setMaxCost(kMemoryCostLimit);
}

ImageLoader::~ImageLoader() = default;

DiskCache &ImageLoader::disk()
{
    if (!m_disk) {
        // The cache makes its layout with the umask's modes: its folders,
        // and the bodies an older start kept, are narrowed to the user's.
        Sandbox::makePrivateFolder(diskCacheDirectory());
        m_disk = NetworkModule::shared().backend().makeDiskCache(diskCacheDirectory());
        Sandbox::makePrivate(diskCacheDirectory());
    }
    return *m_disk;
}

QObject *ImageLoader::network()
{
    if (!m_network)
        m_network = NetworkModule::shared().backend().makeAccessManager(this);
    return m_network;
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
    const std::optional<QDateTime> expiry = disk().expiry(url);
    if (!expiry)
        return QImage();
    if (expiry->isValid() && *expiry < Clock::now()) {
        disk().remove(url);
        return QImage();
    }
    const std::optional<QByteArray> stored = disk().body(url);
    const QImage image = stored ? decode(*stored) : QImage();
    if (image.isNull()) {
        disk().remove(url);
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
    NetworkBackend::DownloadLimits limits;
    limits.silenceTimeoutMs = kTimeoutMs;
    limits.maxBodyBytes = kMaxBodyBytes;
    auto *deadline = new Timer(this);
    deadline->setSingleShot(true);
    const std::function<void()> giveUp = NetworkModule::shared().backend().download(
        network(), url, limits, [self = QPointer<ImageLoader>(this), url, deadline](const NetworkBackend::Download &download) {
            // Nothing is told once the loader is going, its downloads with it.
            if (!self)
                return;
            // Later: the deadline may be what ended the download, from its
            // own timeout.
            deadline->stop();
            deadline->deleteLater();
            // A redirect may lead anywhere: only an answer from an http or
            // https address counts.
            self->finished(url,
                           download.ok && isFetchable(download.finalUrl) && download.status >= 200
                               && download.status < 300,
                           download.body);
        });
    connect(deadline, &Timer::timeout, this, giveUp);
    deadline->start(kDeadlineMs);
}

void ImageLoader::finished(const QUrl &url, bool answered, const QByteArray &data)
{
    QImage image;
    if (answered) {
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
    disk().insert(url, data, Clock::now(), Clock::now().addDays(kMaxAgeDays));
}

void ImageLoader::clearMemory() { m_memory.clear(); }
void ImageLoader::clearDisk() { disk().clear(); }
