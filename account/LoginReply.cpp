/*
 * Judges the login reply and stores a successful one into the local device store and the
 * preferences. judge reads ErrCode before anything else. store runs three steps in order: every
 * device, then the current device picked by currentDevice, then the profile, then the login time
 * rounded down to whole seconds. Both sides of the MAC comparison pass through plainMac, so
 * separators in the host's text do not matter.
 */
#include "account/LoginReply.h"

#include "account/UserProfileRecord.h"
#include "store/DeviceRecord.h"
#include "app/PreferenceKeys.h"
#include "service/ServiceResult.h"
#include "store/WatchDataManager.h"
#include "platform/core/UserDefaults.h"

#include <QJsonArray>

#include <QRegularExpression>

namespace {

const QString kData = QStringLiteral("data");
const QString kCurrentMac = QStringLiteral("currentMac");

} // namespace

LoginReply::Outcome LoginReply::judge(const QJsonObject &reply)
{
    // Without an ErrCode the reply is Malformed, however complete the rest of it is.
    const std::optional<qint64> errCode = ServiceResult::find(reply, ServiceResultKey::ErrCode);
    if (!errCode)
        return Outcome::Malformed;
    // A success without a UserId still reads Malformed, because store would have nothing to key
    // the profile on; non-zero codes are split by isBadLogin.
    if (*errCode == RetCodeOk)
        return UserProfileRecord::hasUserId(reply) ? Outcome::LoggedIn : Outcome::Malformed;
    return ServiceResult::isBadLogin(*errCode) ? Outcome::BadLogin : Outcome::Refused;
}

QString LoginReply::plainMac(const QJsonValue &value)
{
    // Pairs of hex digits, with one kind of separator between all of them or
    // none, and nothing else (a final line feed included).
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9A-Fa-f]{2}([:-]?)[0-9A-Fa-f]{2}(\\1[0-9A-Fa-f]{2}){4}")));
    const QString text = value.toString();
    if (!value.isString() || !pattern.match(text).hasMatch())
        return QString();
    QString mac = text;
    // For example, "aa-bb-cc-dd-ee-ff" becomes "aabbccddeeff"; the letter case is kept as sent.
    mac.remove(QLatin1Char(':')).remove(QLatin1Char('-'));
    return mac;
}

std::optional<QVariantMap> LoginReply::currentDevice(const QJsonObject &reply)
{
    const QString currentMac = plainMac(reply.value(kCurrentMac));
    // Returning early matters: a device whose Mac is unreadable also gives an empty plainMac, and
    // it would otherwise match an empty currentMac.
    if (currentMac.isEmpty())
        return std::nullopt;
    std::optional<QVariantMap> current;
    // There is no break, so when several entries match, the last one wins.
    for (const QJsonValue &device : reply.value(kData).toArray()) {
        if (device.isObject() && plainMac(device.toObject().value(DeviceRecord::MacKey)) == currentMac) {
            current = device.toObject().toVariantMap();
            // The stored entry carries the separator-free MAC, not the host's form.
            current->insert(DeviceRecord::MacKey, currentMac);
        }
    }
    return current;
}

void LoginReply::storeDevices(const QJsonObject &reply)
{
    // Every object entry is inserted, the current device included; entries that are not objects
    // are skipped.
    for (const QJsonValue &device : reply.value(kData).toArray()) {
        if (device.isObject())
            WatchDataManager::sharedInstanse().insertDeviceInfo(device.toObject().toVariantMap());
    }
    // last_watch gets only the plain MAC, while currentDeviceInfo gets the whole entry.
    if (const auto current = currentDevice(reply)) {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.setObject(current->value(DeviceRecord::MacKey), PreferenceKeys::LastWatch);
        defaults.setObject(*current, PreferenceKeys::CurrentDeviceInfo);
    }
}

void LoginReply::storeProfile(const QJsonObject &reply)
{
    const QJsonValue admin = reply.value(PreferenceKeys::Admin);
    UserDefaults::standardUserDefaults().setInteger(ServiceResult::integerValue(admin), PreferenceKeys::Admin);
    // signText and Hobby are stored by the same helper with an explicit key list, then the default
    // profile record.
    UserProfileRecord::store(reply, {PreferenceKeys::SignText, PreferenceKeys::Hobby});
    UserProfileRecord::store(reply);
}

void LoginReply::store(const QJsonObject &reply, qint64 nowMs)
{
    storeDevices(reply);
    storeProfile(reply);
    // For example, a nowMs of 1234567 is stored as 1234000.
    UserDefaults::standardUserDefaults().setInteger(loginTime(nowMs), PreferenceKeys::LoginTime);
}
