#include "account/TencentSingleTon.h"

#include "platform/core/Configuration.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/services/QQClient.h"

#include <QMutex>

#include <memory>

namespace {
QMutex instanceLock;
std::unique_ptr<TencentSingleTon> instance;
} // namespace

TencentSingleTon::TencentSingleTon()
{
    QQClient::shared().registerApp(Configuration::value(QStringLiteral("qq.appId")));
}

TencentSingleTon &TencentSingleTon::getinstance()
{
    static const bool registered = (ServiceRegistry::add("TencentSingleTon", &TencentSingleTon::resetForTesting), true);
    Q_UNUSED(registered)
    QMutexLocker locker(&instanceLock);
    if (!instance)
        instance.reset(new TencentSingleTon);
    return *instance;
}

void TencentSingleTon::resetForTesting()
{
    QMutexLocker locker(&instanceLock);
    instance.reset();
}

QQClient &TencentSingleTon::tencentOAuth() const { return QQClient::shared(); }
