#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

// The app's shared image downloader and cache. Images are kept in memory and
// on disk (Library/Caches/images of the sandbox, a week at most), so a URL is
// fetched once however many views show it; requests for a URL already on its
// way share that one download. Replies are untrusted: only a 2xx answer that
// decodes as an image is shown or kept.
class ImageLoader : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const QImage &image, const QUrl &url)>;

    static constexpr int kMaxAgeDays = 7;
    static constexpr int kTimeoutMs = 15000;
    static constexpr qint64 kMemoryCostLimit = 48 * 1024 * 1024;

    static ImageLoader &sharedLoader();
    // Drops the shared loader, so that the next one opens the current
    // sandbox's cache (tests; a simulated restart).
    static void resetForTesting();

    // The image held for a URL, from memory or disk; null when there is none.
    QImage cachedImage(const QUrl &url);
    // Calls `done` on the main thread with the image, or a null image when the
    // download or the decoding fails. Nothing is called once `context` is gone.
    void loadImage(const QUrl &url, QObject *context, Completion done);
    bool isLoading(const QUrl &url) const { return m_pending.contains(url); }

    void clearMemory();
    void clearDisk();
    QNetworkAccessManager *networkAccessManager() const { return m_network; }
    QString diskCacheDirectory() const;

private:
    ImageLoader();
    void finished(QNetworkReply *reply, const QUrl &url);
    void keep(const QUrl &url, const QImage &image, const QByteArray &data);

    struct Waiter
    {
        QPointer<QObject> context;
        Completion done;
    };
    QHash<QUrl, QList<Waiter>> m_pending;
    QCache<QUrl, QImage> m_memory;
    QNetworkAccessManager *m_network;
    QNetworkDiskCache *m_disk;
};
