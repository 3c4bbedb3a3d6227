#include "account/TencentSingleTon.h"

#include "platform/core/Configuration.h"
#include "platform/services/QQClient.h"

TencentSingleTon::TencentSingleTon()
{
    QQClient::shared().registerApp(Configuration::value(QStringLiteral("qq.appId")));
}

TencentSingleTon &TencentSingleTon::getinstance()
{
    // Function-local statics are made once, under the compiler's own lock.
    static TencentSingleTon instance;
    return instance;
}

QQClient &TencentSingleTon::tencentOAuth() const { return QQClient::shared(); }
