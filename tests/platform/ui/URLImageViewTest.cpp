#include "platform/ui/URLImageView.h"

#include <QPixmap>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// A picture of one-pixel black and white squares: any resampling shows as
// grey, any shift as squares out of place.
QPixmap checkerboard(int side, qreal ratio = 1.0)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, (x + y) % 2 ? 0xffffffff : 0xff000000);
    QPixmap picture = QPixmap::fromImage(image);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

QImage pixels(const QPixmap &picture)
{
    return picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The view drawn on a screen of the given device pixel ratio.
QImage drawn(const QPixmap &picture, const QSize &viewSize, URLImageView::ContentMode mode, qreal screenRatio = 1.0)
{
    URLImageView view;
    view.resize(viewSize);
    view.setContentMode(mode);
    view.setImage(picture);
    QImage screen(viewSize * screenRatio, QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(screenRatio);
    screen.fill(Qt::transparent);
    view.render(&screen);
    screen.setDevicePixelRatio(1.0);
    return screen;
}

bool hasGrey(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255 && qRed(pixel) > 16 && qRed(pixel) < 239)
                return true;
        }
    return false;
}

} // namespace

TEST(URLImageViewDrawing, APictureWhosePixelsFallOnTheScreensKeepsThemAndAnyOtherIsSmoothed)
{
    const QPixmap board = checkerboard(40);
    EXPECT_EQ(drawn(board, QSize(40, 40), URLImageView::ScaleToFill), pixels(board));
    EXPECT_EQ(drawn(board, QSize(40, 40), URLImageView::Center), pixels(board));
    const QPixmap sharpBoard = checkerboard(80, 2.0);
    EXPECT_EQ(drawn(sharpBoard, QSize(40, 40), URLImageView::ScaleToFill, 2.0), pixels(sharpBoard));

    struct Case {
        const char *what;
        QPixmap picture;
        QSize view;
        URLImageView::ContentMode mode;
        qreal screenRatio;
    };
    for (const Case &c : {Case{"scaled up", board, QSize(70, 70), URLImageView::ScaleToFill, 1.0},
                          Case{"scaled to fit", board, QSize(30, 30), URLImageView::ScaleAspectFit, 1.0},
                          Case{"scaled to fill", board, QSize(50, 60), URLImageView::ScaleAspectFill, 1.0},
                          Case{"at its own size on a screen of twice the pixels", board, QSize(40, 40),
                               URLImageView::ScaleToFill, 2.0},
                          Case{"centred half a pixel off on a screen of twice the pixels", board, QSize(41, 41),
                               URLImageView::Center, 2.0}}) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(hasGrey(drawn(c.picture, c.view, c.mode, c.screenRatio)));
    }
}

// Drawn one to one, a picture is copied, not sampled: Qt spreads sampling
// over its global thread pool and waits for it, which a busy pool (one
// thread, held here) turns into a wait for whatever holds it.
TEST(URLImageViewDrawing, APictureDrawnOneToOneDoesNotWaitForQtsThreadPool)
{
    QThreadPool &global = *QThreadPool::globalInstance();
    const int threads = global.maxThreadCount();
    global.setMaxThreadCount(1);
    QSemaphore release;
    std::atomic_bool held{true};
    global.start([&] {
        release.tryAcquire(1, 5000);
        held = false;
    });

    QPixmap picture(355, 227);
    picture.fill(Qt::transparent);
    drawn(picture, QSize(355, 227), URLImageView::ScaleToFill);
    const bool drawnWhileHeld = held;

    release.release();
    global.waitForDone();
    global.setMaxThreadCount(threads);
    EXPECT_TRUE(drawnWhileHeld);
}
