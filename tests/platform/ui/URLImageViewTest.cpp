#include "platform/ui/URLImageView.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// A picture of one-pixel black and white squares: any resampling shows as
// grey, any shift as squares out of place.
QPixmap checkerboard(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, (x + y) % 2 ? 0xffffffff : 0xff000000);
    return QPixmap::fromImage(image);
}

QImage pixels(const QPixmap &picture)
{
    return picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage drawn(const QPixmap &picture, const QSize &viewSize, URLImageView::ContentMode mode)
{
    URLImageView view;
    view.resize(viewSize);
    view.setContentMode(mode);
    view.setImage(picture);
    return pixels(view.grab());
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

TEST(URLImageViewDrawing, APictureDrawnAtItsOwnSizeKeepsItsPixelsAndAScaledOneIsSmoothed)
{
    const QPixmap board = checkerboard(40);
    EXPECT_EQ(drawn(board, QSize(40, 40), URLImageView::ScaleToFill), pixels(board));
    EXPECT_EQ(drawn(board, QSize(40, 40), URLImageView::Center), pixels(board));

    struct Case {
        const char *what;
        QSize view;
        URLImageView::ContentMode mode;
    };
    for (const Case &c : {Case{"scaled up", QSize(70, 70), URLImageView::ScaleToFill},
                          Case{"scaled to fit", QSize(30, 30), URLImageView::ScaleAspectFit},
                          Case{"scaled to fill", QSize(50, 60), URLImageView::ScaleAspectFill}}) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(hasGrey(drawn(board, c.view, c.mode)));
    }
}
