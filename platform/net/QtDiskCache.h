#pragma once

#include "platform/net/DiskCache.h"

#include <QNetworkDiskCache>

// The cache of downloaded bodies in Qt's own disk cache format.
class QtDiskCache : public DiskCache
{
public:
    explicit QtDiskCache(const QString &directory);

    std::optional<QDateTime> expiry(const QUrl &url) override;
    std::optional<QByteArray> body(const QUrl &url) override;
    void insert(const QUrl &url, const QByteArray &body, const QDateTime &lastModified,
                const QDateTime &expires) override;
    void remove(const QUrl &url) override;
    void clear() override;

private:
    QNetworkDiskCache m_cache;
};
