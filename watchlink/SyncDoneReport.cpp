/*
 * Parses the sync-done packet. After the shared type and size check, it reads the battery byte,
 * then reads the alarm bytes only when the frame length marks a frame that carries them.
 */
#include "watchlink/SyncDoneReport.h"

#include "watchlink/WatchBytes.h"
#include "watchlink/WatchDataPacket.h"
#include "watchlink/WatchFrameHeader.h"

namespace {
// Only frames of these lengths carry the alarm; both hold bytes [6..8].
constexpr qsizetype AlarmFrameLength = 18;
constexpr qsizetype LongAlarmFrameLength = 19;
constexpr quint8 AlarmFlagOn = 1;
}

WatchResult<SyncDoneReport> SyncDoneReport::parse(QByteArrayView packet)
{
    if (auto error = WatchDataPacket::check(packet, WatchDataSyncDone, MinimumSize))
        return *error;
    SyncDoneReport report;
    report.batteryLevel = WatchBytes::u8(packet, 2);
    // Adds the head back to the body's size. For example, a 10-byte body makes an 18-byte frame,
    // so it carries the alarm.
    const qsizetype frameLength = packet.size() + WatchFrameHeader::Size;
    report.carriesAlarm = frameLength == AlarmFrameLength || frameLength == LongAlarmFrameLength;
    if (report.carriesAlarm) {
        report.alarmOn = WatchBytes::u8(packet, 6) == AlarmFlagOn;
        report.alarmHour = WatchBytes::u8(packet, 7);
        report.alarmMinute = WatchBytes::u8(packet, 8);
    }
    return report;
}
