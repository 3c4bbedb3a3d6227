#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

// Draws the personal QR card's code with libqrencode: automatic version,
// error-correction level L, 8-bit mode, case-sensitive. The picture is
// side × side pixels; dark modules are black, light modules and the quiet
// zone of kQuietModules on every side stay transparent.
class QRCodeGenerator
{
public:
    static constexpr int kQuietModules = 3;

    // A null image for an empty text or a failed encoding.
    static QImage qrImageForString(const QString &text, int imageSize);
    // The side of one module for a symbol `modules` wide (unrounded).
    static qreal moduleSide(int modules, int imageSize);
    // Where module (column, row) lies in the picture.
    static QRectF moduleRect(int column, int row, int modules, int imageSize);
};
