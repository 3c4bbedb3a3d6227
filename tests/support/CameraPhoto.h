#pragma once

#include <QImage>
#include <QString>

#include <algorithm>

// A picture the size a phone's camera takes, with a photo's fine detail:
// every pixel differs a little from its neighbours around a red tone, so
// that its PNG or full-quality JPEG is as large as a real photo's (over ten
// megabytes at 4000 × 3000), far past what the image loader takes.
inline QImage cameraPhoto(const QSize &size = QSize(4000, 3000))
{
    QImage image(size, QImage::Format_RGB32);
    quint32 state = 2463534242u;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            line[x] = qRgb(192 + int(state & 63), int((state >> 8) & 63), int((state >> 16) & 63));
        }
    }
    return image;
}

// A phone photo of `size` (8000 × 6000, 12000 × 9000) written as a JPEG file
// quickly and small: red with blue bands, held as a two-colour indexed
// picture while it is written, so that making it takes a fraction of the
// memory of the decoded photo (which is past what the image reader allocates
// at once).
inline bool writePhonePhoto(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable({qRgb(200, 30, 30), qRgb(30, 30, 200)});
    image.fill(0);
    for (int y = 0; y < image.height(); ++y) {
        if (y % 500 < 50)
            std::fill_n(image.scanLine(y), image.width(), uchar(1));
    }
    return image.save(path, "JPG", 90);
}
