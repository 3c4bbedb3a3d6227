#include "platform/core/BackgroundQueue.h"

#include <QPainter>
#include <QPixmap>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>

#include <gtest/gtest.h>

// Qt's raster painting splits a large blend over the global thread pool and
// waits for the pieces. With one core that pool has one thread; background
// work holding it would hold up the frame until the work ended.
TEST(PaintingBesideBackgroundWork, ALargeBlendDoesNotWaitForTheAppsBackgroundWork)
{
    QThreadPool &global = *QThreadPool::globalInstance();
    const int threads = global.maxThreadCount();
    global.setMaxThreadCount(1);

    QSemaphore release;
    std::atomic_bool workEnded{false};
    BackgroundQueue::start([&] {
        // Ends on its own after a while should painting wait for it, so
        // that a regression fails instead of hanging.
        release.tryAcquire(1, 5000);
        workEnded = true;
    });

    QPixmap picture(355, 227);
    picture.fill(Qt::transparent);
    QImage frame(375, 667, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(10, 100, 355, 227), picture, QRectF(picture.rect()));
    painter.end();
    const bool paintedFirst = !workEnded;

    release.release();
    BackgroundQueue::waitForDone();
    global.setMaxThreadCount(threads);
    EXPECT_TRUE(paintedFirst);
}
