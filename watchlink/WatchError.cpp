/*
 * Maps each WatchError value to a fixed English text describing which layout or framing limit a
 * frame or packet broke.
 */
#include "watchlink/WatchError.h"

QString watchErrorText(WatchError error)
{
    // Each case returns. A value with no case here, such as an integer cast into the enum, reaches
    // the fallback text below.
    switch (error) {
    case WatchError::None:
        return QStringLiteral("no error");
    case WatchError::TooShort:
        // Returned alike by the packet head check, the typed parsers' size checks and the
        // control-answer parse.
        return QStringLiteral("too few bytes for the layout");
    case WatchError::BadMagic:
        return QStringLiteral("frame head does not start with 0xFE");
    case WatchError::BadVersion:
        return QStringLiteral("frame head version is not 0x01");
    case WatchError::LengthTooSmall:
        return QStringLiteral("length field is below the 8-byte head");
    case WatchError::LengthTooLarge:
        return QStringLiteral("length field exceeds the 1024-byte receive buffer");
    case WatchError::Incomplete:
        return QStringLiteral("fewer bytes than the length field announces");
    case WatchError::WrongPacketType:
        // Returned by WatchDataPacket::check when byte [1] is not the expected type.
        return QStringLiteral("packet is of another type");
    case WatchError::NegativeCount:
        return QStringLiteral("record count is negative");
    case WatchError::CountExceedsPacket:
        return QStringLiteral("count promises more entries than the packet holds");
    case WatchError::UnknownControlAnswer:
        return QStringLiteral("unknown control answer");
    case WatchError::FrameTooLong:
        return QStringLiteral("frame would exceed 65535 bytes");
    case WatchError::RecordEndsBeforeStart:
        return QStringLiteral("a record ends before it starts");
    case WatchError::RecordBeforeTimeFloor:
        return QStringLiteral("a record starts before the earliest time kept");
    case WatchError::RecordInFuture:
        return QStringLiteral("a record ends far in the future");
    case WatchError::UnknownStepType:
        return QStringLiteral("a record has an unknown step type");
    }
    return QStringLiteral("unknown error");
}
