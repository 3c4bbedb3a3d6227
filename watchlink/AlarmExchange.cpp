/*
 * Registers one handler for two device-control answer types and picks what to do by the parsed
 * reply's kind, not by the frame's type. An alarm list refills AlarmManager and posts a read
 * notification, and a written entry posts a set notification and logs. A single-alarm answer
 * closes the link when a close hook is set, then posts and logs.
 */
#include "watchlink/AlarmExchange.h"

#include "app/NotificationNames.h"
#include "app/WBLogSingleton.h"
#include "platform/core/NotificationCenter.h"
#include "watchlink/AlarmManager.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/LinkLog.h"
#include "watchlink/WatchControlReply.h"
#include "watchlink/WatchDispatcher.h"

void AlarmExchange::attach(WatchDispatcher &dispatcher)
{
    for (quint8 type : {WatchControlReadAlarms, WatchControlSettings})
        dispatcher.on(WatchCmdDeviceControl, type, [this](const WatchFrame &frame) { answer(frame); });
}

void AlarmExchange::answer(const WatchFrame &frame)
{
    const auto reply = WatchControlReply::parse(frame.body);
    // An answer that fails to parse posts nothing, so a page waiting for a notification hears
    // nothing for that answer.
    if (!reply) {
        // A list that promises more alarms than it holds leaves the list as it was.
        LinkLog::write(QStringLiteral("alarm answer dropped: %1").arg(reply.errorText()));
        return;
    }
    NotificationCenter &center = NotificationCenter::defaultCenter();
    switch (reply->kind) {
    case WatchControlReply::AlarmList:
        AlarmManager::sharedInstance().refill(reply->alarmList);
        center.post(NotificationNames::AlarmReadOk);
        break;
    case WatchControlReply::AlarmEntryWritten:
        center.post(NotificationNames::AlarmSetOk);
        WBLogSingleton::sharedSingleTon().writeLog(QStringLiteral("新闹钟设置成功  \n"));
        break;
    case WatchControlReply::SingleAlarmWritten:
        // close is a callable that may be empty; it is called only when set.
        if (m_communicator.link().close)
            m_communicator.link().close();
        center.post(NotificationNames::SingleAlarmSetOk);
        WBLogSingleton::sharedSingleTon().writeLog(QStringLiteral("闹钟设置成功  \n"));
        break;
    case WatchControlReply::Bind: // not registered here
        break;
    }
}
