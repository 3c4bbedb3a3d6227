#include "account/UserProfileRecord.h"

#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"

const QStringList &UserProfileRecord::keys()
{
    using namespace PreferenceKeys;
    static const QStringList list = {UserId,   Height, Nickname, PhoneNumber, Sex,        Weight,           City,
                                     HeadImgUrl, HealthPoints, Level, Province, TotalSteps, Nextleveldistance};
    return list;
}

void UserProfileRecord::store(const QJsonObject &reply, const QStringList &keys)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    for (const QString &key : keys) {
        const QJsonValue value = reply.value(key);
        if (value.isNull() || value.isUndefined())
            defaults.removeObjectForKey(key);
        else
            defaults.setObject(QVariant::fromValue(value), key);
    }
}

bool UserProfileRecord::hasUserId(const QJsonObject &reply)
{
    const QJsonValue id = reply.value(PreferenceKeys::UserId);
    return !id.isNull() && !id.isUndefined();
}
