/*
 * Parses a ReadAlarms answer body into Alarm entries after checking its length, its type and
 * sub-code, and that the body holds every entry its count byte promises.
 */
#include "watchlink/AlarmListReply.h"

#include "watchlink/WatchBytes.h"
#include "watchlink/WatchProtocol.h"

WatchResult<AlarmListReply> AlarmListReply::parse(QByteArrayView body)
{
    if (body.size() < HeadSize)
        return WatchError::TooShort;
    if (WatchBytes::u8(body, 1) != WatchControlReadAlarms || WatchBytes::u8(body, 2) != WatchReadAlarmsSubCode)
        return WatchError::UnknownControlAnswer;
    const qsizetype count = WatchBytes::u8(body, 3);
    // With a count of 3 the body needs 4 + 3 × 4 = 16 bytes; any bytes after the last entry are
    // ignored.
    if (body.size() < HeadSize + count * EntrySize)
        return WatchError::CountExceedsPacket;

    AlarmListReply reply;
    reply.alarms.reserve(count);
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype at = HeadSize + k * EntrySize;
        reply.alarms.append(Alarm{WatchBytes::u8(body, at), WatchBytes::u8(body, at + 1), WatchBytes::u8(body, at + 2),
                                  WatchBytes::u8(body, at + 3)});
    }
    return reply;
}
