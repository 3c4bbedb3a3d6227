#pragma once

#include <QJsonObject>
#include <QString>

#include <limits>
#include <optional>

// The key a reply carries its result code under: "RetCode" in nearly every
// reply; the login, the user-info refresh and another user's home page use
// "ErrCode"; the bind-state query "retCode".
enum class ServiceResultKey { RetCode, ErrCode, retCode };

// Result codes shared by several endpoints; each endpoint says which apply.
inline constexpr qint64 RetCodeOk = 0;
inline constexpr qint64 RetCodeAccepted = 1;
inline constexpr qint64 RetCodeVerifyCodeMismatch = 2;
inline constexpr qint64 RetCodePhoneRegistered = 4;
inline constexpr qint64 RetCodeWrongVerifyCode = 5;
inline constexpr qint64 RetCodeBoundExtra = 5;
inline constexpr qint64 RetCodeBindFailed = 6;
inline constexpr qint64 RetCodeAlreadyRelative = 8;
inline constexpr qint64 RetCodeBoundByOther = 10;

// Reads the integer result code (`ServiceResult`) of a service reply.
class ServiceResult
{
public:
    // What a code reads as when it is present but is no integer the app can
    // hold (too large, no digits, null, a list): equal to no endpoint's
    // success value, so such a reply always fails.
    static constexpr qint64 kUnreadable = std::numeric_limits<qint64>::min();

    // The code read with integer conversion; a reply without the key reads 0.
    static qint64 read(const QJsonObject &reply, ServiceResultKey key = ServiceResultKey::RetCode);
    // The code only when the key is present (the registration's code
    // requests do not count a reply without it as success).
    static std::optional<qint64> find(const QJsonObject &reply, ServiceResultKey key = ServiceResultKey::RetCode);
    static QString keyName(ServiceResultKey key);
    // A reply field read as an integer the same way; a missing value, or one
    // that holds no integer, reads 0.
    static qint64 integerValue(const QJsonValue &value);
    // A field that is a number or its text, read the same way; nothing for
    // anything else (missing, null, a truth value, no digits).
    static std::optional<qint64> readableInteger(const QJsonValue &value);
    // A reply field read the same way, only when it is there and holds an
    // integer: what would change what the user holds is never read from a
    // missing or unreadable field.
    static std::optional<qint64> findValue(const QJsonObject &reply, const QString &field);
    // Login: wrong account or password (`ErrCodeBadLogin`, 2 or 3).
    static bool isBadLogin(qint64 errCode) { return errCode == 2 || errCode == 3; }
};
