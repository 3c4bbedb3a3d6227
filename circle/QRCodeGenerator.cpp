#include "circle/QRCodeGenerator.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

qreal QRCodeGenerator::moduleSide(int modules, int imageSize)
{
    return qreal(imageSize) / (modules + 2 * kQuietModules);
}

QRectF QRCodeGenerator::moduleRect(int column, int row, int modules, int imageSize)
{
    const qreal side = moduleSide(modules, imageSize);
    return {(column + kQuietModules) * side, (row + kQuietModules) * side, side, side};
}

QImage QRCodeGenerator::qrImageForString(const QString &text, int imageSize)
{
    if (text.isEmpty() || imageSize <= 0)
        return {};
    const QByteArray utf8 = text.toUtf8();
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), QRcode_free);
    if (!code || code->width <= 0)
        return {};

    QImage image(imageSize, imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const int modules = code->width;
    for (int row = 0; row < modules; ++row) {
        for (int column = 0; column < modules; ++column) {
            if (code->data[row * modules + column] & 1)
                painter.drawRect(moduleRect(column, row, modules, imageSize));
        }
    }
    return image;
}
