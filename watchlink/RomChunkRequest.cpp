/*
 * Reads a firmware chunk request once the shared packet check has passed, taking offset and size
 * from fixed positions as unsigned values.
 */
#include "watchlink/RomChunkRequest.h"

#include "watchlink/WatchBytes.h"
#include "watchlink/WatchDataPacket.h"

WatchResult<RomChunkRequest> RomChunkRequest::parse(QByteArrayView packet)
{
    if (auto error = WatchDataPacket::check(packet, WatchDataRomChunkRequest, Size))
        return *error;
    RomChunkRequest request;
    request.offset = WatchBytes::u32(packet, 10);
    request.size = WatchBytes::u32(packet, 14);
    return request;
}
