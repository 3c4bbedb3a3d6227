/*
 * Adapts QNetworkDiskCache to DiskCache: lookups give nullopt for a URL with no entry, and insert
 * stores a body with its last-modified and expiry dates.
 */
#include "platform/net/QtDiskCache.h"

#include <QFileDevice>

#include <memory>

QtDiskCache::QtDiskCache(const QString &directory)
{
    m_cache.setCacheDirectory(directory);
}

std::optional<QDateTime> QtDiskCache::expiry(const QUrl &url)
{
    const QNetworkCacheMetaData meta = m_cache.metaData(url);
    if (!meta.isValid())
        return std::nullopt;
    // An entry stored with no expiry gives an invalid QDateTime here, not nullopt.
    return meta.expirationDate();
}

std::optional<QByteArray> QtDiskCache::body(const QUrl &url)
{
    // The caller owns the device that data() returns, so the unique_ptr deletes it once the body
    // is read.
    std::unique_ptr<QIODevice> stored(m_cache.data(url));
    if (!stored)
        return std::nullopt;
    return stored->readAll();
}

void QtDiskCache::insert(const QUrl &url, const QByteArray &body, const QDateTime &lastModified,
                         const QDateTime &expires)
{
    QNetworkCacheMetaData meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    meta.setLastModified(lastModified);
    meta.setExpirationDate(expires);
    // When prepare gives no device, nothing is written and the body is not stored.
    if (QIODevice *device = m_cache.prepare(meta)) {
        // A body written to a file is the user's alone, as the folder it is in.
        if (auto *file = qobject_cast<QFileDevice *>(device))
            file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        device->write(body);
        // insert commits the prepared device; without it the written body is not kept as an entry.
        m_cache.insert(device);
    }
}

void QtDiskCache::remove(const QUrl &url)
{
    m_cache.remove(url);
}

void QtDiskCache::clear()
{
    m_cache.clear();
}
