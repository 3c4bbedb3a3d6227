/*
 * Gives the title and address of the in-app web pages by flag. The help and shop pages sit under
 * webHost. Any other flag gives the WeChat page built by ServiceRequest::address. Parameters taken
 * from stored preferences are added only when a value is stored.
 */
#include "account/ShoppingMallPage.h"

#include "app/PreferenceKeys.h"
#include "service/ServiceRequest.h"
#include "platform/core/UserDefaults.h"

namespace {

const QString kDeviceModelKey = QStringLiteral("DeviceModel");

QUrl webPage(const QString &name)
{
    QByteArray base = ServiceRequest::webHost().toEncoded();
    // Trailing slashes are dropped so the join has exactly one, e.g. "host/" becomes
    // "host/h5-index.jsp".
    while (base.endsWith('/'))
        base.chop(1);
    return QUrl::fromEncoded(base + '/' + name.toUtf8(), QUrl::StrictMode);
}

// The query with `key` = `value` when a value is stored, else empty.
HttpQuery storedParam(const QString &key, const QVariant &value)
{
    HttpQuery query;
    // A missing preference gives an invalid QVariant, so the parameter is left out instead of sent
    // empty.
    if (value.isValid() && !value.isNull())
        query.add(key, value.toString());
    return query;
}

} // namespace

namespace ShoppingMallPages {

QString title(int flag)
{
    switch (flag) {
    case ShoppingMallHelp: return QStringLiteral("使用说明");
    case ShoppingMallShop: return QStringLiteral("迅鹿官方商城");
    // Any flag other than the two named ones gets this title, matching the default branch of
    // address.
    default: return QStringLiteral("微信接入");
    }
}

QUrl address(int flag)
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    switch (flag) {
    case ShoppingMallHelp: {
        // The model comes from the currentDeviceInfo map that a login stores.
        const QVariant model = defaults.objectForKey(PreferenceKeys::CurrentDeviceInfo).toMap().value(kDeviceModelKey);
        return HttpRequest::urlWithQuery(webPage(QStringLiteral("h5-help.jsp")),
                                         storedParam(QStringLiteral("devicetype"), model));
    }
    case ShoppingMallShop:
        return webPage(QStringLiteral("h5-index.jsp"));
    default:
        // The mac is the plain MAC stored under last_watch at login.
        return ServiceRequest::address(QStringLiteral("wx.do"), QStringLiteral("qr"),
                                       storedParam(QStringLiteral("mac"), defaults.objectForKey(PreferenceKeys::LastWatch)));
    }
}

} // namespace ShoppingMallPages
