#pragma once

#include "platform/ui/ImageLoader.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>
#include <QObject>
#include <QUrl>

#include <optional>

// The picture at `url` as the app's image loader hands it to a view: null
// when the loader refuses it (too large, not a picture) or cannot fetch it.
inline QImage loadedPicture(const QUrl &url)
{
    QObject context;
    std::optional<QImage> loaded;
    ImageLoader::sharedLoader().loadImage(url, &context, [&](const QImage &image, const QUrl &) { loaded = image; });
    TestEnvironment::waitUntil([&] { return loaded.has_value(); });
    return loaded.value_or(QImage());
}
