#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class UserDefaults;

// The QQ app's answer to an authorisation, opened into the app as a URL
// whose text begins with "tencent". One that carries "accesstoken" holds,
// after its first 20 characters, "&"-separated pieces whose first three
// give (after their last "=") the access token, the open id and the expiry
// in seconds since 1970.
class QQAuthorizationCallback
{
public:
    static constexpr int kSkippedPrefixLength = 20;

    struct Token
    {
        QString accessToken;
        QString openId;
        QString expiry;
        // The expiry as a date; none when the text is empty or not a number.
        std::optional<QDateTime> expiryDate() const;
    };

    static bool isCallback(const QString &urlText);
    static bool carriesToken(const QString &urlText);
    // Missing pieces come out empty.
    static Token parse(const QString &urlText);

    // Switches the QQ health report on (`syncQQOpend`) and, when the URL
    // carries a token, stores its non-empty parts; keys of missing or
    // unreadable parts are left as they are.
    static void store(const QString &urlText, UserDefaults &defaults);
};
