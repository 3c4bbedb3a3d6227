#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

#include <optional>

// The reply of the login (`register.do`, "applogin"): ErrCode, the devices
// bound to the account under `data`, the current device's MAC under
// `currentMac`, `admin`, `signText`, `Hobby` and the user's profile
// (UserProfileRecord).
class LoginReply
{
public:
    enum class Outcome {
        LoggedIn, // ErrCode present and 0, with a UserId
        BadLogin, // ErrCode 2 or 3: wrong account or password
        Refused,  // any other ErrCode
        Malformed // no ErrCode, or success without a valid UserId: nothing
                  // can be stored
    };

    static Outcome judge(const QJsonObject &reply);

    // What a successful login keeps, all before the shell comes up: every
    // device into the local store, the current device under last_watch and
    // currentDeviceInfo, the profile with admin, signText and Hobby, and
    // the login time.
    static void store(const QJsonObject &reply, qint64 nowMs);

    // A MAC as the app writes them, twelve hex digits, from the host's text
    // with or without colons or dashes between the pairs; empty for anything
    // else (no current device is then stored).
    static QString plainMac(const QJsonValue &value);

    // The device that becomes current: the last entry of `data` whose Mac
    // is currentMac (both as plainMac reads them), with its Mac as the app
    // writes it.
    static std::optional<QVariantMap> currentDevice(const QJsonObject &reply);
    // Whole seconds, in milliseconds.
    static qint64 loginTime(qint64 nowMs) { return nowMs / 1000 * 1000; }

private:
    static void storeDevices(const QJsonObject &reply);
    static void storeProfile(const QJsonObject &reply);
};
