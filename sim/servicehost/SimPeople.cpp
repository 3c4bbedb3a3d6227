#include "sim/servicehost/SimPeople.h"

#include "sim/servicehost/ServiceHostSim.h"

#include <optional>

namespace SimPeople {

std::optional<qint64> id(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value > 0 ? std::optional<qint64>(value) : std::nullopt;
}

QJsonObject profile(ServiceHostSim &host, qint64 userId)
{
    if (const SimAccounts::Account *account = host.state().accounts.findByUserId(userId)) {
        QJsonObject fields = account->profile;
        fields.remove(QStringLiteral("admin"));
        fields.insert(QStringLiteral("UserId"), userId);
        return fields;
    }
    return QJsonObject{{QStringLiteral("UserId"), userId},
                       {QStringLiteral("Nickname"), QStringLiteral("用户%1").arg(userId)},
                       {QStringLiteral("Sex"), 2},
                       {QStringLiteral("headImgUrl"), QString()},
                       {QStringLiteral("healthPoints"), 0},
                       {QStringLiteral("level"), 1},
                       {QStringLiteral("province"), QString()},
                       {QStringLiteral("city"), QString()},
                       {QStringLiteral("signText"), QString()},
                       {QStringLiteral("Hobby"), QString()}};
}

QString nickname(ServiceHostSim &host, qint64 userId)
{
    return profile(host, userId).value(QStringLiteral("Nickname")).toString();
}

QJsonObject listItem(ServiceHostSim &host, qint64 userId)
{
    const QJsonObject fields = profile(host, userId);
    return QJsonObject{{QStringLiteral("Id"), userId},
                       {QStringLiteral("headImgUrl"), fields.value(QStringLiteral("headImgUrl"))},
                       {QStringLiteral("nickname"), fields.value(QStringLiteral("Nickname"))},
                       {QStringLiteral("signText"), fields.value(QStringLiteral("signText"))}};
}

QJsonObject retCode(int code)
{
    return QJsonObject{{QStringLiteral("RetCode"), code}};
}

} // namespace SimPeople
