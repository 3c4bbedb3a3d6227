/*
 * Draws a QR code into a square picture with libqrencode, whose two functions qrencode resolves on
 * first use. moduleRect places each module inside a quiet zone kQuietModules wide around the
 * symbol, and qrImageForString paints only the dark modules.
 */
#include "circle/QRCodeGenerator.h"

#include <QLibrary>
#include <QPainter>

#include <qrencode.h>

#include <cstdio>
#include <memory>

namespace {

// libqrencode is opened when the first code is drawn rather than linked, so
// that the app does not load it at every start for a page few users open.
struct QrEncodeFunctions
{
    decltype(&QRcode_encodeString) encodeString = nullptr;
    decltype(&QRcode_free) free = nullptr;
};

const QrEncodeFunctions &qrencode()
{
    // The static is set up once. If either symbol is missing, the failure is written to stderr
    // that one time and both pointers stay null for the rest of the process.
    static const QrEncodeFunctions functions = [] {
        QLibrary library(QStringLiteral(PACELET_QRENCODE_LIBRARY));
        QrEncodeFunctions found;
        found.encodeString = reinterpret_cast<decltype(&QRcode_encodeString)>(library.resolve("QRcode_encodeString"));
        found.free = reinterpret_cast<decltype(&QRcode_free)>(library.resolve("QRcode_free"));
        if (!found.encodeString || !found.free) {
            std::fprintf(stderr, "pacelet: QR codes cannot be drawn: %s\n", qPrintable(library.errorString()));
            return QrEncodeFunctions{};
        }
        return found;
    }();
    return functions;
}

} // namespace

qreal QRCodeGenerator::moduleSide(int modules, int imageSize)
{
    // Example: a 21-module symbol in 270 pixels gives 270 / (21 + 6) = 10 pixels per module.
    return qreal(imageSize) / (modules + 2 * kQuietModules);
}

QRectF QRCodeGenerator::moduleRect(int column, int row, int modules, int imageSize)
{
    const qreal side = moduleSide(modules, imageSize);
    // In that example, module (0, 0) lies at (30, 30) and is 10 × 10, past three quiet modules.
    return {(column + kQuietModules) * side, (row + kQuietModules) * side, side, side};
}

QImage QRCodeGenerator::qrImageForString(const QString &text, int imageSize)
{
    if (text.isEmpty() || imageSize <= 0)
        return {};
    const QrEncodeFunctions &encoder = qrencode();
    if (!encoder.encodeString)
        return {};
    const QByteArray utf8 = text.toUtf8();
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        encoder.encodeString(utf8.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), encoder.free);
    if (!code || code->width <= 0)
        return {};

    QImage image(imageSize, imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // With no pen, each rectangle fills exactly its module and has no outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const int modules = code->width;
    for (int row = 0; row < modules; ++row) {
        for (int column = 0; column < modules; ++column) {
            // libqrencode marks a dark module by bit 0 of its byte; the other bits are ignored
            // here.
            if (code->data[row * modules + column] & 1)
                painter.drawRect(moduleRect(column, row, modules, imageSize));
        }
    }
    return image;
}
