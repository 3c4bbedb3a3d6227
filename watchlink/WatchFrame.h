#pragma once

#include "watchlink/WatchFrameHeader.h"

// One frame of the watch link: the head and the body that follows it.
struct WatchFrame
{
    WatchFrameHeader header;
    QByteArray body; // exactly header.length - 8 bytes

    // Parses a complete frame from the start of `bytes`. Bytes beyond the
    // head's length are not part of the frame and are ignored; fewer bytes
    // than the length give WatchError::Incomplete.
    static WatchResult<WatchFrame> parse(QByteArrayView bytes);

    // The head (length = body + 8) followed by the body. Fails with
    // WatchError::FrameTooLong when the length would not fit 16 bits.
    static WatchResult<QByteArray> build(quint16 commandId, quint16 sequence, QByteArrayView body);
};
