/*
 * Listens for the bind answer, parses it and emits answered with the wearable's result mapped to
 * BindExchange::Result.
 */
#include "watchlink/BindExchange.h"

#include "watchlink/LinkLog.h"
#include "watchlink/WatchControlReply.h"
#include "watchlink/WatchDispatcher.h"

namespace {

BindExchange::Result resultOf(int bindResult)
{
    switch (bindResult) {
    case BindResultRejected:
        return BindExchange::Result::Refused;
    case BindResultAccepted:
        return BindExchange::Result::Accepted;
    case BindResultTimeout:
        return BindExchange::Result::TimedOut;
    // Any code other than the three known ones becomes Other instead of being dropped.
    default:
        return BindExchange::Result::Other;
    }
}

} // namespace

void BindExchange::attach(WatchDispatcher &dispatcher)
{
    dispatcher.on(WatchCmdDeviceControl, WatchControlBind, [this](const WatchFrame &frame) {
        const auto reply = WatchControlReply::parse(frame.body);
        if (!reply) {
            LinkLog::write(QStringLiteral("bind answer dropped: %1").arg(reply.errorText()));
            return;
        }
        // A reply that parses but is of another kind emits nothing.
        if (reply->kind == WatchControlReply::Bind)
            emit answered(resultOf(reply->bindResult));
    });
}
