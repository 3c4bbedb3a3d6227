#include "account/LoginReply.h"

#include "account/UserProfileRecord.h"
#include "store/DeviceRecord.h"
#include "app/PreferenceKeys.h"
#include "service/ServiceResult.h"
#include "store/WatchDataManager.h"
#include "platform/core/UserDefaults.h"

#include <QJsonArray>

namespace {

const QString kData = QStringLiteral("data");
const QString kCurrentMac = QStringLiteral("currentMac");

} // namespace

LoginReply::Outcome LoginReply::judge(const QJsonObject &reply)
{
    const std::optional<qint64> errCode = ServiceResult::find(reply, ServiceResultKey::ErrCode);
    if (!errCode)
        return Outcome::Malformed;
    if (*errCode == RetCodeOk)
        return UserProfileRecord::hasUserId(reply) && hasUsableCurrentMac(reply) ? Outcome::LoggedIn : Outcome::Malformed;
    return ServiceResult::isBadLogin(*errCode) ? Outcome::BadLogin : Outcome::Refused;
}

bool LoginReply::hasUsableCurrentMac(const QJsonObject &reply)
{
    const QJsonValue mac = reply.value(kCurrentMac);
    if (mac.isUndefined() || mac.isNull())
        return true;
    return mac.isString() && (mac.toString().isEmpty() || DeviceRecord::isMac(mac.toString()));
}

std::optional<QVariantMap> LoginReply::currentDevice(const QJsonObject &reply)
{
    const QJsonValue currentMac = reply.value(kCurrentMac);
    std::optional<QVariantMap> current;
    for (const QJsonValue &device : reply.value(kData).toArray()) {
        if (device.isObject() && currentMac.isString()
            && device.toObject().value(DeviceRecord::MacKey) == currentMac)
            current = device.toObject().toVariantMap();
    }
    return current;
}

void LoginReply::storeDevices(const QJsonObject &reply)
{
    for (const QJsonValue &device : reply.value(kData).toArray()) {
        if (device.isObject())
            WatchDataManager::sharedInstanse().insertDeviceInfo(device.toObject().toVariantMap());
    }
    if (const auto current = currentDevice(reply)) {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.setObject(reply.value(kCurrentMac).toString(), PreferenceKeys::LastWatch);
        defaults.setObject(*current, PreferenceKeys::CurrentDeviceInfo);
    }
}

void LoginReply::storeProfile(const QJsonObject &reply)
{
    const QJsonValue admin = reply.value(PreferenceKeys::Admin);
    UserDefaults::standardUserDefaults().setInteger(ServiceResult::integerValue(admin), PreferenceKeys::Admin);
    UserProfileRecord::store(reply, {PreferenceKeys::SignText, PreferenceKeys::Hobby});
    UserProfileRecord::store(reply);
}

void LoginReply::store(const QJsonObject &reply, qint64 nowMs)
{
    storeDevices(reply);
    storeProfile(reply);
    UserDefaults::standardUserDefaults().setInteger(loginTime(nowMs), PreferenceKeys::LoginTime);
}
