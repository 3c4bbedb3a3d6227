#pragma once

#include "platform/net/HttpRequest.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class DiskCache;
class Timer;

// The app's shared image downloader and cache. Images are kept in memory and
// on disk (Library/Caches/images of the sandbox, a week at most), so a URL is
// fetched once however many views show it; requests for a URL already on its
// way share that one download. Addresses come from the service host and are
// untrusted: only http and https addresses are fetched (a file address would
// read the phone's own disk), a body over kMaxBodyBytes is refused (at once
// when its announced length is over) and a load that has not ended within
// kDeadlineMs is given up, so a peer that never stops sending cannot make
// the app hold more; a picture answered 408 (the host read no request) is
// asked once more on a new connection; only a 2xx answer that decodes as an
// image is shown or kept.
class ImageLoader : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const QImage &image, const QUrl &url)>;

    static constexpr int kMaxAgeDays = 7;
    static constexpr int kTimeoutMs = 15000; // of silence
    static constexpr int kDeadlineMs = 30000; // of the whole load
    static constexpr qint64 kMaxBodyBytes = HttpRequest::kMaxPictureBytes;
    static constexpr qint64 kMemoryCostLimit = 48 * 1024 * 1024;

    ~ImageLoader() override;

    static ImageLoader &sharedLoader();
    // Drops the shared loader, so that the next one opens the current
    // sandbox's cache (tests; a simulated restart).
    static void resetForTesting();

    // The image held for a URL, from memory or disk; null when there is none.
    QImage cachedImage(const QUrl &url);
    // Whether an address is one the loader fetches: http or https with a host.
    static bool isFetchable(const QUrl &url);
    // Calls `done` on the main thread with the image, or a null image when the
    // address is not fetchable or the download or the decoding fails. Nothing
    // is called once `context` is gone.
    void loadImage(const QUrl &url, QObject *context, Completion done);
    bool isLoading(const QUrl &url) const { return m_pending.contains(url); }

    void clearMemory();
    void clearDisk();
    QString diskCacheDirectory() const;

private:
    ImageLoader();
    // The disk cache and the manager downloads go through, made by the
    // network module the first time they are needed.
    DiskCache &disk();
    QObject *network();
    void fetch(const QUrl &url);
    // One asking of `url` within the load's `deadline`; `again` for the one
    // more asking after the host read none.
    void download(const QUrl &url, Timer *deadline, bool again);
    void finished(const QUrl &url, bool answered, const QByteArray &body);
    void keep(const QUrl &url, const QImage &image, const QByteArray &data);

    struct Waiter
    {
        QPointer<QObject> context;
        Completion done;
    };
    QHash<QUrl, QList<Waiter>> m_pending;
    QCache<QUrl, QImage> m_memory;
    QObject *m_network = nullptr;
    std::unique_ptr<DiskCache> m_disk;
};
