#pragma once

#include "platform/services/QQClient.h"

#include <QObject>

// The process-wide QQ login state: made on first use, it registers the app
// with the QQ open platform under the configured identifier ("qq.appId"),
// hands out that authorisation (which knows whether an authorisation the app
// started is pending), and turns the platform's login outcome into stored
// keys and the notifications loginSuccessed, loginFailed and
// getUserInfoResponse, posted with itself as the object.
class TencentSingleTon : public QObject
{
public:
    static TencentSingleTon &getinstance();
    // Drops the state, so the next use registers the app again (with the
    // QQ client in use then).
    static void resetForTesting();

    QQClient &tencentOAuth() const;

    // A completed login: the platform's non-empty token and open id are
    // stored, its expiry in any case (none removes the stored one).
    void tencentDidLogin();
    void tencentDidNotLogin(bool cancelled);
    void tencentDidNotNetWork();
    void getUserInfoResponse(const QVariantMap &response);

private:
    TencentSingleTon();
};
