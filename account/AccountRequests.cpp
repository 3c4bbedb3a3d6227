#include "account/AccountRequests.h"

#include "service/ServiceRequest.h"
#include "app/WBLogSingleton.h"

HttpRequest AccountRequests::login(const QString &phoneNumber, const QString &password)
{
    return ServiceRequest::formPost(RegisterPath, QStringLiteral("applogin"),
                                    {{QStringLiteral("phoneNumber"), phoneNumber}, {QStringLiteral("password"), password}});
}

HttpRequest AccountRequests::submitClientId(const QString &userId, const QString &clientId)
{
    return ServiceRequest::get(PushPath, QStringLiteral("submitclientid"),
                               {{QStringLiteral("qzuserid"), userId},
                                {QStringLiteral("platform"), Platform},
                                {QStringLiteral("clientid"), clientId}});
}

HttpRequest AccountRequests::registrationCode(const QString &phoneNumber)
{
    return ServiceRequest::formPost(RegisterPath, QStringLiteral("appphonecode"),
                                    {{QStringLiteral("phoneNumber"), phoneNumber}});
}

HttpRequest AccountRequests::resetCode(const QString &phoneNumber)
{
    return ServiceRequest::formPost(RegisterPath, QStringLiteral("appphonecodechange"),
                                    {{QStringLiteral("phoneNumber"), phoneNumber}});
}

HttpRequest AccountRequests::registration(const QString &phoneNumber, const QString &password, const QString &again,
                                          const QString &phoneCode)
{
    return ServiceRequest::get(RegisterPath, QStringLiteral("appphonenew"),
                               {{QStringLiteral("phoneNumber"), phoneNumber},
                                {QStringLiteral("password1"), password},
                                {QStringLiteral("password2"), again},
                                {QStringLiteral("nickname"), NewAccountNickname},
                                {QStringLiteral("phoneCode"), phoneCode}});
}

HttpRequest AccountRequests::passwordChange(const QString &phoneNumber, const QString &password, const QString &again,
                                            const QString &phoneCode)
{
    return ServiceRequest::get(RegisterPath, QStringLiteral("appchangepass"),
                               {{QStringLiteral("phoneNumber"), phoneNumber},
                                {QStringLiteral("password1"), password},
                                {QStringLiteral("password2"), again},
                                {QStringLiteral("phoneCode"), phoneCode}});
}

HttpRequest AccountRequests::deleteAlbumPhoto(qint64 albumId)
{
    return ServiceRequest::get(QStringLiteral("album.do"), QStringLiteral("delalbum"),
                               HttpQuery{}.add(QStringLiteral("albumid"), albumId));
}

HttpRequest AccountRequests::feedback(const QVariant &userId, const QString &text)
{
    HttpQuery params;
    if (userId.isValid())
        params.add(QStringLiteral("qzuserid"), userId.toString());
    return ServiceRequest::rawTextPost(QStringLiteral("feedback.do"), QStringLiteral("submit"), params, text);
}

void AccountRequests::logFailure(const QString &method, const QString &cause)
{
    WBLogSingleton::sharedSingleTon().writeLog(QStringLiteral(" %1 failed: %2 \n").arg(method, cause));
}
