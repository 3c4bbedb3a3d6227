/*
 * Sends a URL opened into the app either to the QQ authorisation or to the sharing client,
 * choosing by whether the URL's encoded text is a QQ callback. openURL lets a QQ answer through
 * only while an authorisation is pending, and stores its keys before handing it on. handleOpenURL
 * passes QQ callbacks straight to the QQ client, with neither that check nor the storing.
 */
#include "shell/UrlRouter.h"

#include "account/QQAuthorizationCallback.h"
#include "account/TencentSingleTon.h"
#include "app/PreferenceKeys.h"
#include "app/WBLogSingleton.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/QQClient.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/AlertView.h"

bool UrlRouter::openURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation)
{
    Q_UNUSED(sourceApplication)
    Q_UNUSED(annotation)
    if (QQAuthorizationCallback::isCallback(QString::fromUtf8(url.toEncoded())))
        return openQQAnswer(url);
    return ShareClient::shared().handleOpenUrl(url);
}

bool UrlRouter::openQQAnswer(const QUrl &url)
{
    QQClient &qq = TencentSingleTon::getinstance().tencentOAuth();
    // Only the answer to an authorisation this app started may change the
    // QQ keys; anything else is someone else's URL.
    if (!qq.isAuthorizationPending()) {
        WBLogSingleton::sharedSingleTon().writeLog(QStringLiteral(" QQ callback refused: no authorisation pending \n"));
        // Returning false reports the URL as not taken.
        return false;
    }
    const QString text = QString::fromUtf8(url.toEncoded());
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // A token arriving with no logged-in user only shows an alert; the keys are still stored and
    // the URL is still handed on.
    if (QQAuthorizationCallback::carriesToken(text) && !defaults.contains(PreferenceKeys::UserId))
        (new AlertView(QStringLiteral("登录后即可完成QQ健康绑定"), QString(), QStringLiteral("确定"), {}))->show();
    // The keys are stored before the QQ client sees the URL.
    QQAuthorizationCallback::store(text, defaults);
    return qq.handleOpenUrl(url);
}

bool UrlRouter::handleOpenURL(const QUrl &url)
{
    if (QQAuthorizationCallback::isCallback(QString::fromUtf8(url.toEncoded())))
        return TencentSingleTon::getinstance().tencentOAuth().handleOpenUrl(url);
    return ShareClient::shared().handleOpenUrl(url);
}
