/*
 * Turns raw bytes into a head-plus-body frame and back, leaving head checks and head encoding to
 * WatchFrameHeader.
 */
#include "watchlink/WatchFrame.h"

#include "watchlink/WatchProtocol.h"

WatchResult<WatchFrame> WatchFrame::parse(QByteArrayView bytes)
{
    WatchResult<WatchFrameHeader> header = WatchFrameHeader::parse(bytes);
    if (!header)
        return header.error();
    if (bytes.size() < header->length)
        return WatchError::Incomplete;
    WatchFrame frame;
    frame.header = header.value();
    // Length 20 over 30 bytes: the body is bytes 8..19, and the last ten bytes are left out.
    frame.body = bytes.sliced(WatchFrameHeader::Size, header->length - WatchFrameHeader::Size).toByteArray();
    return frame;
}

WatchResult<QByteArray> WatchFrame::build(quint16 commandId, quint16 sequence, QByteArrayView body)
{
    // The body may take at most 0xFFFF - 8 = 65527 bytes.
    if (body.size() > WatchMaxFrameLength - WatchFrameHeader::Size)
        return WatchError::FrameTooLong;
    WatchFrameHeader header;
    header.length = static_cast<quint16>(body.size() + WatchFrameHeader::Size);
    header.commandId = commandId;
    header.sequence = sequence;
    QByteArray frame = header.toBytes();
    frame.append(body);
    return frame;
}
