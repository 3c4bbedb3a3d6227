#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QUrl>

#include <optional>

// Bodies downloaded before, kept on disk by address, each with the moment
// it expires. Made by NetworkBackend for a folder of its own.
class DiskCache
{
public:
    virtual ~DiskCache() = default;

    // When the body kept for `url` expires (an invalid moment when it does
    // not); nothing when none is kept.
    virtual std::optional<QDateTime> expiry(const QUrl &url) = 0;
    // The body kept for `url`; nothing when none is kept or it cannot be read.
    virtual std::optional<QByteArray> body(const QUrl &url) = 0;
    virtual void insert(const QUrl &url, const QByteArray &body, const QDateTime &lastModified,
                        const QDateTime &expires) = 0;
    virtual void remove(const QUrl &url) = 0;
    virtual void clear() = 0;
};
