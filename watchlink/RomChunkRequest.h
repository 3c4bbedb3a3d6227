#pragma once

#include "watchlink/WatchResult.h"

#include <QByteArrayView>

// Data packet type 6: the wearable asks for `size` bytes of the firmware
// image from `offset`, at [10..13] and [14..17]; bytes [2..9] are not read.
// Both are unsigned 32-bit values as sent: the transfer checks them against
// the image (in 64-bit arithmetic, so offset + size cannot wrap).
struct RomChunkRequest
{
    static constexpr qsizetype Size = 18;

    quint32 offset = 0;
    quint32 size = 0;

    static WatchResult<RomChunkRequest> parse(QByteArrayView packet);
};
