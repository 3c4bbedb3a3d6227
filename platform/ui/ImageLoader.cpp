#include "platform/ui/ImageLoader.h"

#include "platform/core/Clock.h"
#include "platform/core/Sandbox.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/Timer.h"
#include "platform/net/DiskCache.h"
#include "platform/net/HttpResult.h"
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

// Whether the answer is the unasked 408 with which a host closes a kept-alive
// connection it lets go: Qt takes it for the answer to the next request
// written on that connection, which the host, gone, never read. Only a 408
// to the address as asked counts; one after a redirect was the host's own.
bool hostReadNoRequest(const QUrl &url, const NetworkBackend::Download &download)
{
    return HttpResult::saysHostReadNoRequest(download.status) && download.finalUrl == url;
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
    auto *deadline = new Timer(this);
    deadline->setSingleShot(true);
    download(url, deadline, false);
    deadline->start(kDeadlineMs);
}

void ImageLoader::download(const QUrl &url, Timer *deadline, bool again)
{
    NetworkBackend &backend = NetworkModule::shared().backend();
    // The second asking goes through a manager of its own, so on a new
    // connection: the first one's others may have had their 408 too.
    QObject *through = again ? backend.makeAccessManager(this) : network();
    NetworkBackend::DownloadLimits limits;
    limits.silenceTimeoutMs = kTimeoutMs;
    limits.maxBodyBytes = kMaxBodyBytes;
    const std::function<void()> giveUp = backend.download(
        through, url, limits,
        [self = QPointer<ImageLoader>(this), url, deadline, through, again](const NetworkBackend::Download &answer) {
            // Nothing is told once the loader is going, its downloads with it.
            if (!self)
                return;
            if (again)
                through->deleteLater();
            // Asked once more, within the same deadline; a second 408 ends it.
            if (!again && hostReadNoRequest(url, answer)) {
                self->download(url, deadline, true);
                return;
            }
            // Later: the deadline may be what ended the download, from its
            // own timeout.
            deadline->stop();
            deadline->deleteLater();
            // A redirect may lead anywhere: only an answer from an http or
            // https address counts.
            self->finished(url,
                           answer.ok && isFetchable(answer.finalUrl) && answer.status >= 200 && answer.status < 300,
                           answer.body);
        });
    connect(deadline, &Timer::timeout, this, giveUp);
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
