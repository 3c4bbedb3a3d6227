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
    // The camera's reader leaves Interleaved 2 of 5 out: the symbology reads
    // too easily from stray stripes in a live picture.
    enum class Interleaved2of5 { Read, Skip };

    // The first symbol's text; none when the picture holds no code.
    static std::optional<QString> decode(const QImage &picture, Interleaved2of5 i25 = Interleaved2of5::Read);
};
