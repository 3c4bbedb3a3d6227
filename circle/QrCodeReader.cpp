/*
 * Reads a bar code from a picture through zbar, which zbarLibrary loads on first use. decode
 * flattens the picture to packed grey bytes, hands them to a scanner set up for every symbology,
 * and returns the text of the first symbol found. A missing library, a null picture or a picture
 * without a code all give nullopt.
 */
#include "circle/QrCodeReader.h"

#include <QLibrary>
#include <QPainter>

#include <zbar.h>

#include <cstdio>
#include <memory>

namespace {

// zbar is opened when the first picture is read rather than linked, so that
// the app does not load it (and the video libraries it brings) at every
// start for the scan pages few users open.
struct ZbarFunctions
{
    decltype(&zbar::zbar_image_scanner_create) scannerCreate = nullptr;
    decltype(&zbar::zbar_image_scanner_destroy) scannerDestroy = nullptr;
    decltype(&zbar::zbar_image_scanner_set_config) scannerSetConfig = nullptr;
    decltype(&zbar::zbar_image_create) imageCreate = nullptr;
    decltype(&zbar::zbar_image_destroy) imageDestroy = nullptr;
    decltype(&zbar::zbar_image_set_format) imageSetFormat = nullptr;
    decltype(&zbar::zbar_image_set_size) imageSetSize = nullptr;
    decltype(&zbar::zbar_image_set_data) imageSetData = nullptr;
    decltype(&zbar::zbar_scan_image) scanImage = nullptr;
    decltype(&zbar::zbar_image_first_symbol) firstSymbol = nullptr;
    decltype(&zbar::zbar_symbol_get_data) symbolData = nullptr;
    decltype(&zbar::zbar_symbol_get_data_length) symbolDataLength = nullptr;
};

template <typename Function>
bool resolve(QLibrary &library, const char *name, Function &function)
{
    // A missing symbol leaves the pointer null and returns false.
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

const ZbarFunctions &zbarLibrary()
{
    static const ZbarFunctions functions = [] {
        QLibrary library(QStringLiteral(PACELET_ZBAR_LIBRARY));
        ZbarFunctions f;
        // The && chain stops at the first missing function. Any gap makes the whole set all-null,
        // so later calls find no function to use.
        const bool complete = resolve(library, "zbar_image_scanner_create", f.scannerCreate)
                              && resolve(library, "zbar_image_scanner_destroy", f.scannerDestroy)
                              && resolve(library, "zbar_image_scanner_set_config", f.scannerSetConfig)
                              && resolve(library, "zbar_image_create", f.imageCreate)
                              && resolve(library, "zbar_image_destroy", f.imageDestroy)
                              && resolve(library, "zbar_image_set_format", f.imageSetFormat)
                              && resolve(library, "zbar_image_set_size", f.imageSetSize)
                              && resolve(library, "zbar_image_set_data", f.imageSetData)
                              && resolve(library, "zbar_scan_image", f.scanImage)
                              && resolve(library, "zbar_image_first_symbol", f.firstSymbol)
                              && resolve(library, "zbar_symbol_get_data", f.symbolData)
                              && resolve(library, "zbar_symbol_get_data_length", f.symbolDataLength);
        if (!complete) {
            std::fprintf(stderr, "pacelet: codes cannot be read: %s\n", qPrintable(library.errorString()));
            return ZbarFunctions{};
        }
        return f;
    }();
    return functions;
}

// The picture on white, as one byte of grey per pixel (zbar's "Y800").
QImage greyOnWhite(const QImage &picture)
{
    // RGB32 has no alpha, so filling it white and drawing on it turns transparent pixels white
    // rather than black.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    // Grayscale8 gives one byte per pixel, the layout Y800 expects.
    return flat.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

std::optional<QString> QrCodeReader::decode(const QImage &picture, Interleaved2of5 i25)
{
    const ZbarFunctions &scan = zbarLibrary();
    // zbarLibrary sets either every function or none, so checking scanImage covers the rest.
    if (picture.isNull() || !scan.scanImage)
        return std::nullopt;
    const QImage grey = greyOnWhite(picture);
    const int width = grey.width();
    const int height = grey.height();
    // zbar wants the rows packed; a QImage row may be padded.
    QByteArray packed(qsizetype(width) * height, '\0');
    for (int y = 0; y < height; ++y)
        memcpy(packed.data() + qsizetype(y) * width, grey.constScanLine(y), size_t(width));

    std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t *)> scanner(
        scan.scannerCreate(), scan.scannerDestroy);
    // ZBAR_NONE with ENABLE set to 1 switches on every symbology; for Skip, I25 is then switched
    // off.
    scan.scannerSetConfig(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    if (i25 == Interleaved2of5::Skip)
        scan.scannerSetConfig(scanner.get(), zbar::ZBAR_I25, zbar::ZBAR_CFG_ENABLE, 0);
    std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t *)> image(scan.imageCreate(), scan.imageDestroy);
    scan.imageSetFormat(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    scan.imageSetSize(image.get(), unsigned(width), unsigned(height));
    // The null cleanup leaves the buffer owned by packed, which is declared before image and so
    // outlives it.
    scan.imageSetData(image.get(), packed.constData(), static_cast<unsigned long>(packed.size()), nullptr);
    // zbar returns the number of symbols found: 0 for none and a negative value on error.
    if (scan.scanImage(scanner.get(), image.get()) <= 0)
        return std::nullopt;
    const zbar::zbar_symbol_t *symbol = scan.firstSymbol(image.get());
    if (!symbol)
        return std::nullopt;
    // The length is passed, so the text ends at zbar's stated length rather than at a terminator.
    return QString::fromUtf8(scan.symbolData(symbol), int(scan.symbolDataLength(symbol)));
}
