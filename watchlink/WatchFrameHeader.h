#pragma once

#include "watchlink/WatchResult.h"

#include <QByteArray>
#include <QByteArrayView>

// The 8-byte head of every frame on the watch link:
// FE 01 [length, 2] [commandId, 2] [sequence, 2], big-endian, where length
// counts the whole frame, head included.
struct WatchFrameHeader
{
    static constexpr qsizetype Size = 8;
    static constexpr quint8 Magic = 0xFE;
    static constexpr quint8 Version = 0x01;

    quint16 length = Size;
    quint16 commandId = 0; // a WatchCommandId; unknown ids are kept as they come
    quint16 sequence = 0;  // echoed unchanged in the app's answer

    // Reads the head at the start of `bytes` (which may hold more than the
    // head). Refuses fewer than 8 bytes, a wrong magic or version, and a
    // length below 8 or above the 1024-byte receive buffer, so a caller that
    // waits for `length` bytes always waits for a frame it can hold.
    static WatchResult<WatchFrameHeader> parse(QByteArrayView bytes);

    QByteArray toBytes() const;
};
