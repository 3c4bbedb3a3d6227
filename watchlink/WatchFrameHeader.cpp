/*
 * Reads and writes the fixed 8-byte frame head, checking it in a set order so later reads never go
 * past the given bytes.
 */
#include "watchlink/WatchFrameHeader.h"

#include "watchlink/WatchBytes.h"
#include "watchlink/WatchProtocol.h"

WatchResult<WatchFrameHeader> WatchFrameHeader::parse(QByteArrayView bytes)
{
    if (bytes.size() < Size)
        return WatchError::TooShort;
    // Magic and version are checked before any field is read, so a misaligned buffer fails at once
    // and the assembler can resynchronise.
    if (WatchBytes::u8(bytes, 0) != Magic)
        return WatchError::BadMagic;
    if (WatchBytes::u8(bytes, 1) != Version)
        return WatchError::BadVersion;
    WatchFrameHeader header;
    // Fields are read big-endian at offsets 2, 4 and 6.
    header.length = WatchBytes::u16(bytes, 2);
    header.commandId = WatchBytes::u16(bytes, 4);
    header.sequence = WatchBytes::u16(bytes, 6);
    if (header.length < Size)
        return WatchError::LengthTooSmall;
    if (header.length > WatchReceiveBufferSize)
        return WatchError::LengthTooLarge;
    return header;
}

QByteArray WatchFrameHeader::toBytes() const
{
    QByteArray out;
    out.reserve(Size);
    WatchBytes::appendU8(out, Magic);
    WatchBytes::appendU8(out, Version);
    WatchBytes::appendU16(out, length);
    WatchBytes::appendU16(out, commandId);
    WatchBytes::appendU16(out, sequence);
    return out;
}
