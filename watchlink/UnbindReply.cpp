/*
 * Turns the host's answers into outcomes. judge maps an unbind reply's RetCode through WriteEnd to
 * an Outcome, and bindingOf reads an isbind reply to tell whether the user still holds the band.
 */
#include "watchlink/UnbindReply.h"

#include "service/WriteEnd.h"
#include "watchlink/CurrentDevice.h"
#include "watchlink/IsBindReply.h"

UnbindReply::Outcome UnbindReply::judge(const HttpResult &result)
{
    // A failed request, or a reply without a numeric RetCode, gives -1, which matches neither
    // success code.
    const int retCode = result.ok() ? result.json.value(QStringLiteral("RetCode")).toInt(-1) : -1;
    switch (WriteEnd::of(result, retCode == CurrentDevice::UnbindOk || retCode == CurrentDevice::UnbindGone)) {
    case WriteEnd::Kind::Done:
        return retCode == CurrentDevice::UnbindOk ? Outcome::Unbound : Outcome::UnboundQuietly;
    case WriteEnd::Kind::Refused:
        return Outcome::Refused;
    case WriteEnd::Kind::NotDelivered:
        return Outcome::NotDelivered;
    case WriteEnd::Kind::Unknown:
        break;
    }
    return Outcome::Unknown;
}

UnbindReply::Binding UnbindReply::bindingOf(const HttpResult &isBind, qint64 userId)
{
    // A failed request never reaches the strict read, so it is Unread, never Gone.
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
