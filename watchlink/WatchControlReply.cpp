/*
 * Reads a control answer by its type and sub-code bytes into one Kind. An alarm list is parsed
 * whole and its error passed on, and any other pair is refused.
 */
#include "watchlink/WatchControlReply.h"

#include "watchlink/WatchBytes.h"

WatchResult<WatchControlReply> WatchControlReply::parse(QByteArrayView body)
{
    if (body.size() < MinimumSize)
        return WatchError::TooShort;
    const quint8 type = WatchBytes::u8(body, 1);
    const quint8 code = WatchBytes::u8(body, 2);
    WatchControlReply reply;
    // Any result byte is accepted here; byte [2] is kept as bindResult without judging it.
    if (type == WatchControlBind) {
        reply.kind = Bind;
        reply.bindResult = code;
    } else if (type == WatchControlSettings && code == WatchSettingAlarmSwitch) {
        reply.kind = SingleAlarmWritten;
    } else if (type == WatchControlSettings && code == WatchSettingAlarmEntry) {
        reply.kind = AlarmEntryWritten;
    } else if (type == WatchControlReadAlarms && code == WatchReadAlarmsSubCode) {
        WatchResult<AlarmListReply> list = AlarmListReply::parse(body);
        if (!list)
            return list.error();
        reply.kind = AlarmList;
        reply.alarmList = std::move(list).value();
    } else {
        return WatchError::UnknownControlAnswer;
    }
    return reply;
}
