#pragma once

#include "watchlink/WatchProtocol.h"
#include "watchlink/WatchResult.h"

#include <QByteArrayView>

#include <optional>

// The two leading bytes of every data packet (the body of a 10002 frame):
// [0] packetVersion, [1] packetType; the payload follows by type. Offsets in
// the packet layouts count from the packet's first byte.
struct WatchDataPacket
{
    static constexpr qsizetype HeadSize = 2;

    quint8 packetVersion = 0; // logged, not tested
    WatchDataType packetType = WatchDataVersionReport; // any byte, dispatch drops unknown ones

    static WatchResult<WatchDataPacket> parse(QByteArrayView packet);

    // The common check of the typed packet parsers: the packet is of type
    // `type` and holds at least `minimumSize` bytes.
    static std::optional<WatchError> check(QByteArrayView packet, WatchDataType type, qsizetype minimumSize);
};
