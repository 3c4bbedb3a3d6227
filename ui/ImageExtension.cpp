/*
 * Loads named images with a preferred variant, makes solid-colour pixmaps and rescales pixmaps for
 * the screen's device pixel ratio.
 */
#include "ui/ImageExtension.h"

#include "platform/ui/Images.h"

#include <QGuiApplication>
#include <QPainter>

namespace ImageExtension {

QPixmap imageWithName(const QString &name)
{
    const QString variant = name + QStringLiteral("_os7");
    if (Images::exists(variant))
        return Images::imageNamed(variant);
    return Images::imageNamed(name);
}

QPixmap imageWithColor(const QColor &color)
{
    QPixmap image(1, 1);
    image.fill(color);
    return image;
}

QPixmap scaleImageWithSize(const QPixmap &image, const QSize &size)
{
    // The pixmap has size × ratio pixels and that ratio, so it measures `size` in logical units:
    // 20 × 10 at ratio 2 is 40 × 20 pixels. The image is stretched to fill it.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap scaled(size * ratio);
    scaled.setDevicePixelRatio(ratio);
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(QPointF(0, 0), QSizeF(size)), image, image.rect());
    return scaled;
}

} // namespace ImageExtension
