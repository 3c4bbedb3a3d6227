#include "watchlink/BindExchange.h"

#include "app/NotificationNames.h"
#include "platform/core/NotificationCenter.h"
#include "watchlink/LinkLog.h"
#include "watchlink/WatchControlReply.h"
#include "watchlink/WatchDispatcher.h"

void BindExchange::attach(WatchDispatcher &dispatcher)
{
    dispatcher.on(WatchCmdDeviceControl, WatchControlBind, [](const WatchFrame &frame) {
        const auto reply = WatchControlReply::parse(frame.body);
        if (!reply) {
            LinkLog::write(QStringLiteral("bind answer dropped: %1").arg(reply.errorText()));
            return;
        }
        if (reply->kind != WatchControlReply::Bind)
            return;
        NotificationCenter &centre = NotificationCenter::defaultCenter();
        centre.post(NotificationNames::BindStartTimeNotification);
        if (reply->bindResult == BindResultTimeout)
            centre.post(NotificationNames::TimeOutNotification);
        else if (reply->bindResult == BindResultAccepted)
            centre.post(NotificationNames::SuccessNotification);
        else if (reply->bindResult == BindResultRejected)
            centre.post(NotificationNames::RejectNotification);
    });
}
