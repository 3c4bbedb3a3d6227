/*
 * Holds one lazily built TencentSingleTon behind a mutex and turns the shared QQ client's login
 * outcomes into stored preferences and posted notifications. Each new instance registers the app
 * and sets the one file-scope forwarder as the client's delegate. The forwarder routes every
 * callback through getinstance, so a callback after resetForTesting creates and registers a fresh
 * instance rather than reaching the dropped one.
 */
#include "account/TencentSingleTon.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Configuration.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/QQClient.h"

#include <QMutex>

#include <memory>

namespace {
// Taken by both getinstance and resetForTesting, so creation and reset of the instance never
// interleave.
QMutex instanceLock;
// Empty before the first getinstance and again after resetForTesting; while set, it owns the only
// instance.
std::unique_ptr<TencentSingleTon> instance;

// The QQ client's delegate lives as long as the process, so a client never
// holds a dropped singleton; it hands each outcome to the singleton of the
// moment.
class OutcomeForwarder : public QQClientDelegate
{
public:
    void tencentDidLogin() override { TencentSingleTon::getinstance().tencentDidLogin(); }
    void tencentDidNotLogin(bool cancelled) override { TencentSingleTon::getinstance().tencentDidNotLogin(cancelled); }
    void tencentDidNotNetWork() override { TencentSingleTon::getinstance().tencentDidNotNetWork(); }
    void getUserInfoResponse(const QVariantMap &response) override
    {
        TencentSingleTon::getinstance().getUserInfoResponse(response);
    }
};

// A single static object, so every instance hands the client the same delegate address.
OutcomeForwarder forwarder;
} // namespace

TencentSingleTon::TencentSingleTon()
{
    QQClient &client = QQClient::shared();
    // Runs on each construction, so after a reset the next use registers again with the identifier
    // read from the configuration at that moment.
    client.registerApp(Configuration::value(QStringLiteral("qq.appId")));
    client.setDelegate(&forwarder);
}

TencentSingleTon &TencentSingleTon::getinstance()
{
    // The comma expression makes this a function-local static, so ServiceRegistry::add runs once
    // per process on the first call, before the lock is taken; later calls skip it.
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

// Always the process-wide client; the instance keeps no client of its own.
QQClient &TencentSingleTon::tencentOAuth() const { return QQClient::shared(); }

void TencentSingleTon::tencentDidLogin()
{
    const QQClient &client = tencentOAuth();
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // An empty token or open id leaves the value stored earlier in place, while the expiry below
    // is always overwritten or removed.
    if (!client.accessToken().isEmpty())
        defaults.setObject(client.accessToken(), PreferenceKeys::QQAcessToken);
    if (!client.openId().isEmpty())
        defaults.setObject(client.openId(), PreferenceKeys::QQOpenid);
    if (client.expirationDate().isValid())
        defaults.setObject(client.expirationDate(), PreferenceKeys::QQExperiendDate);
    else
        defaults.removeObjectForKey(PreferenceKeys::QQExperiendDate);
    // Persists the writes before LoginSuccessed goes out.
    defaults.synchronize();
    NotificationCenter::defaultCenter().post(NotificationNames::LoginSuccessed, this);
}

void TencentSingleTon::tencentDidNotLogin(bool cancelled)
{
    // Cancellation and any other failure post the same LoginFailed, so listeners cannot tell them
    // apart.
    Q_UNUSED(cancelled)
    NotificationCenter::defaultCenter().post(NotificationNames::LoginFailed, this);
}

void TencentSingleTon::tencentDidNotNetWork()
{
    // A missing network also ends as LoginFailed.
    NotificationCenter::defaultCenter().post(NotificationNames::LoginFailed, this);
}

void TencentSingleTon::getUserInfoResponse(const QVariantMap &response)
{
    // The reply map travels in the notification's user info under ResponseKey.
    NotificationCenter::defaultCenter().post(NotificationNames::GetUserInfoResponse, this,
                                             {{NotificationNames::ResponseKey, response}});
}
