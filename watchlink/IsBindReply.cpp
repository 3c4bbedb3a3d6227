/*
 * Turns the host's isbind reply into an outcome, and an outcome into the text shown to the user;
 * the two readings differ only in how absent fields count.
 */
#include "watchlink/IsBindReply.h"

#include "service/ServiceResult.h"

IsBindReply::Outcome IsBindReply::judge(const QJsonObject &reply, qint64 userId)
{
    if (ServiceResult::find(reply, ServiceResultKey::retCode) != RetCodeOk)
        return Outcome::NotAnswered;
    if (ServiceResult::integerValue(reply.value(QStringLiteral("binded"))) == 0)
        return Outcome::Free;
    const QString owner = reply.value(QStringLiteral("userid")).toVariant().toString();
    // The owner is compared as text against this user's id.
    return owner == QString::number(userId) ? Outcome::OwnDevice : Outcome::OtherUsers;
}

IsBindReply::Outcome IsBindReply::judgeStrictly(const QJsonObject &reply, qint64 userId)
{
    if (ServiceResult::find(reply, ServiceResultKey::retCode) != RetCodeOk)
        return Outcome::NotAnswered;
    const std::optional<qint64> bound = ServiceResult::findValue(reply, QStringLiteral("binded"));
    if (!bound)
        return Outcome::NotAnswered;
    if (*bound == 0)
        return Outcome::Free;
    const std::optional<qint64> owner = ServiceResult::findValue(reply, QStringLiteral("userid"));
    if (!owner)
        return Outcome::NotAnswered;
    // Here the owner is compared as a number, unlike judge's text comparison.
    return *owner == userId ? Outcome::OwnDevice : Outcome::OtherUsers;
}

QString IsBindReply::text(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Free:
        return {};
    case Outcome::OwnDevice:
        return QStringLiteral("您已绑定该设备");
    case Outcome::OtherUsers:
        return QStringLiteral("该设备已被其他用户绑定");
    case Outcome::NotAnswered:
        break;
    }
    // NotAnswered, and any value outside the enum, get the generic bind-error text.
    return QStringLiteral("绑定错误");
}
