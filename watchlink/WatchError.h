#pragma once

#include <QString>

// Why bytes from the wearable were refused, or why a frame could not be
// built. The caller logs the text and drops the input; nothing stored changes.
enum class WatchError {
    None,
    TooShort,              // fewer bytes than the layout reads
    BadMagic,              // head byte 0 is not 0xFE
    BadVersion,            // head byte 1 is not 0x01
    LengthTooSmall,        // length field below the 8-byte head
    LengthTooLarge,        // length field above the receive buffer
    Incomplete,            // fewer bytes than the length field announces
    WrongPacketType,       // a packet of another type than the parser reads
    NegativeCount,         // a record count below 0
    CountExceedsPacket,    // a count promises more records than the bytes hold
    UnknownControlAnswer,  // a control type or sub-code the app does not read
    FrameTooLong,          // a frame to send would not fit its 16-bit length
    RecordEndsBeforeStart, // a step record ends before it starts
    RecordBeforeTimeFloor, // a step record starts before the earliest time kept
    RecordInFuture,        // a step record ends far after the phone's time
    UnknownStepType,       // a step record of a type the app does not know
};

QString watchErrorText(WatchError error);
