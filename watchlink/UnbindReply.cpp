#include "watchlink/UnbindReply.h"

#include "service/ServiceDelivery.h"
#include "watchlink/CurrentDevice.h"
#include "watchlink/IsBindReply.h"

UnbindReply::Outcome UnbindReply::judge(const HttpResult &result)
{
    if (result.ok()) {
        const int retCode = result.json.value(QStringLiteral("RetCode")).toInt(-1);
        if (retCode == CurrentDevice::UnbindOk)
            return Outcome::Unbound;
        if (retCode == CurrentDevice::UnbindGone)
            return Outcome::UnboundQuietly;
    }
    switch (ServiceDelivery::of(result)) {
    case ServiceDelivery::Outcome::Answered:
        return Outcome::Refused;
    case ServiceDelivery::Outcome::NotDelivered:
        return Outcome::NotDelivered;
    case ServiceDelivery::Outcome::Unknown:
        break;
    }
    return Outcome::Unknown;
}

UnbindReply::Binding UnbindReply::bindingOf(const HttpResult &isBind, qint64 userId)
{
    if (!isBind.ok())
        return Binding::Unread;
    switch (IsBindReply::judgeStrictly(isBind.json, userId)) {
    case IsBindReply::Outcome::Free:
    case IsBindReply::Outcome::OtherUsers:
        return Binding::Gone;
    case IsBindReply::Outcome::OwnDevice:
        return Binding::Held;
    case IsBindReply::Outcome::NotAnswered:
        break;
    }
    return Binding::Unread;
}
