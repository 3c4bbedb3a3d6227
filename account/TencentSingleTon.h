#pragma once

class QQClient;

// The process-wide QQ login state: made on first use, it registers the app
// with the QQ open platform under the configured identifier ("qq.appId"),
// and hands out that authorisation (which knows whether an authorisation
// the app started is pending).
class TencentSingleTon
{
public:
    static TencentSingleTon &getinstance();
    // Drops the state, so the next use registers the app again (with the
    // QQ client in use then).
    static void resetForTesting();

    QQClient &tencentOAuth() const;

private:
    TencentSingleTon();
};
