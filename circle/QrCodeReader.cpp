#include "circle/QrCodeReader.h"

#include <QPainter>

#include <zbar.h>

#include <memory>

namespace {

// The picture on white, as one byte of grey per pixel (zbar's "Y800").
QImage greyOnWhite(const QImage &picture)
{
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    return flat.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

std::optional<QString> QrCodeReader::decode(const QImage &picture, Interleaved2of5 i25)
{
    if (picture.isNull())
        return std::nullopt;
    const QImage grey = greyOnWhite(picture);
    const int width = grey.width();
    const int height = grey.height();
    // zbar wants the rows packed; a QImage row may be padded.
    QByteArray packed(qsizetype(width) * height, '\0');
    for (int y = 0; y < height; ++y)
        memcpy(packed.data() + qsizetype(y) * width, grey.constScanLine(y), size_t(width));

    std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t *)> scanner(
        zbar::zbar_image_scanner_create(), zbar::zbar_image_scanner_destroy);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    if (i25 == Interleaved2of5::Skip)
        zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_I25, zbar::ZBAR_CFG_ENABLE, 0);
    std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t *)> image(zbar::zbar_image_create(),
                                                                               zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), unsigned(width), unsigned(height));
    zbar::zbar_image_set_data(image.get(), packed.constData(), static_cast<unsigned long>(packed.size()), nullptr);
    if (zbar::zbar_scan_image(scanner.get(), image.get()) <= 0)
        return std::nullopt;
    const zbar::zbar_symbol_t *symbol = zbar::zbar_image_first_symbol(image.get());
    if (!symbol)
        return std::nullopt;
    return QString::fromUtf8(zbar::zbar_symbol_get_data(symbol), int(zbar::zbar_symbol_get_data_length(symbol)));
}
