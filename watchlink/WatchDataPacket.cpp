/*
 * Reads and checks the two-byte head that starts each typed data packet.
 */
#include "watchlink/WatchDataPacket.h"

#include "watchlink/WatchBytes.h"

WatchResult<WatchDataPacket> WatchDataPacket::parse(QByteArrayView packet)
{
    if (packet.size() < HeadSize)
        return WatchError::TooShort;
    WatchDataPacket head;
    head.packetVersion = WatchBytes::u8(packet, 0);
    head.packetType = static_cast<WatchDataType>(WatchBytes::u8(packet, 1));
    return head;
}

std::optional<WatchError> WatchDataPacket::check(QByteArrayView packet, WatchDataType type, qsizetype minimumSize)
{
    // The head is tested before the type so that byte [1] exists. A packet of the right type but
    // below minimumSize gives TooShort; for example, a 2-byte type-2 packet checked against 3.
    if (packet.size() < HeadSize)
        return WatchError::TooShort;
    if (WatchBytes::u8(packet, 1) != type)
        return WatchError::WrongPacketType;
    if (packet.size() < minimumSize)
        return WatchError::TooShort;
    return std::nullopt;
}
