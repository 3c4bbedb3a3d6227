#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Reads the first bar code of a picture with zbar's image scanner (every
// symbology at zbar's defaults). The picture is laid onto white first, so a
// code drawn on a transparent background reads as dark on light.
class QrCodeReader
{
public:
    // The first symbol's text; none when the picture holds no code.
    static std::optional<QString> decode(const QImage &picture);
};
