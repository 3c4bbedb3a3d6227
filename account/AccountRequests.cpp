/*
 * Builds each account request as an HttpRequest value, plus two upload addresses, without sending
 * anything; callers such as LoginFlow and AlbumPhotoDeletion pass the result to
 * ServiceRequest::send. Each method picks the transport, path, method name and parameter order:
 * form posts and plain GETs go through ServiceRequest, calls that change data through
 * ServiceWriteRequest. Profile changes share two helpers that put qzUserId first, as a GET with
 * the field appended or as a raw-text POST. logFailure writes the shared failure line to the user
 * log.
 */
#include "account/AccountRequests.h"

#include "service/ServiceRequest.h"
#include "service/ServiceWriteRequest.h"
#include "app/WBLogSingleton.h"

HttpRequest AccountRequests::login(const QString &phoneNumber, const QString &password)
{
    // The phone number and password go unchanged as form fields of register.do applogin; LoginFlow
    // sends this and judges the reply.
    return ServiceRequest::formPost(RegisterPath, QStringLiteral("applogin"),
                                    {{QStringLiteral("phoneNumber"), phoneNumber}, {QStringLiteral("password"), password}});
}

HttpRequest AccountRequests::submitClientId(const QString &userId, const QString &clientId)
{
    // The user id arrives as the stored string, not a number, and platform is always the fixed
    // Platform value.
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
    // Both password entries go as given and nothing here checks that they match; the nickname is
    // always NewAccountNickname, never user input.
    return ServiceWriteRequest::get(RegisterPath, QStringLiteral("appphonenew"),
                               {{QStringLiteral("phoneNumber"), phoneNumber},
                                {QStringLiteral("password1"), password},
                                {QStringLiteral("password2"), again},
                                {QStringLiteral("nickname"), NewAccountNickname},
                                {QStringLiteral("phoneCode"), phoneCode}});
}

HttpRequest AccountRequests::passwordChange(const QString &phoneNumber, const QString &password, const QString &again,
                                            const QString &phoneCode)
{
    // Same parameters and order as registration without the nickname, also through
    // ServiceWriteRequest.
    return ServiceWriteRequest::get(RegisterPath, QStringLiteral("appchangepass"),
                               {{QStringLiteral("phoneNumber"), phoneNumber},
                                {QStringLiteral("password1"), password},
                                {QStringLiteral("password2"), again},
                                {QStringLiteral("phoneCode"), phoneCode}});
}

HttpRequest AccountRequests::deleteAlbumPhoto(qint64 albumId)
{
    // The id goes in through HttpQuery::add as a number rather than as a preformatted string.
    return ServiceWriteRequest::get(QStringLiteral("album.do"), QStringLiteral("delalbum"),
                               HttpQuery{}.add(QStringLiteral("albumid"), albumId));
}

namespace {

const QString kProfilePath = QStringLiteral("app.do");

// qzUserId always comes first, then the caller's parameters in their own order: changeHeight(42,
// 175) gives qzUserId=42, then height=175, under method changeheight.
HttpRequest profileGet(const QString &method, qint64 userId, const HttpQuery &params)
{
    HttpQuery query;
    query.add(QStringLiteral("qzUserId"), userId);
    query.append(params);
    // Every call here changes the profile: it goes out once.
    return ServiceWriteRequest::get(kProfilePath, method, query);
}

HttpRequest profileTextPost(const QString &method, qint64 userId, const QString &text)
{
    // Only qzUserId goes in the query; the free text is the raw POST body, and this goes through
    // ServiceRequest, not ServiceWriteRequest.
    return ServiceRequest::rawTextPost(kProfilePath, method, HttpQuery{}.add(QStringLiteral("qzUserId"), userId), text);
}

} // namespace

HttpRequest AccountRequests::ownProfile(qint64 userId)
{
    const QString id = QString::number(userId);
    // The same id fills both qzuserid and otherqzuserid, so the other-user lookup returns the
    // caller's own profile.
    return ServiceRequest::get(RegisterPath, QStringLiteral("appgetotheruserinfo"),
                               {{QStringLiteral("qzuserid"), id}, {QStringLiteral("otherqzuserid"), id}});
}

HttpRequest AccountRequests::myInfo(qint64 userId)
{
    return ServiceRequest::get(RegisterPath, QStringLiteral("appgetuserinfo"),
                               {{QStringLiteral("qzuserid"), QString::number(userId)}});
}

HttpRequest AccountRequests::changeNickname(qint64 userId, const QString &nickname)
{
    return profileGet(QStringLiteral("changenickname"), userId, HttpQuery{{QStringLiteral("nickname"), nickname}});
}

HttpRequest AccountRequests::changeSex(qint64 userId, int code)
{
    return profileGet(QStringLiteral("changesex"), userId, HttpQuery{}.add(QStringLiteral("sex"), code));
}

HttpRequest AccountRequests::changeHeight(qint64 userId, qint64 cm)
{
    return profileGet(QStringLiteral("changeheight"), userId, HttpQuery{}.add(QStringLiteral("height"), cm));
}

HttpRequest AccountRequests::changeWeight(qint64 userId, qint64 kg)
{
    return profileGet(QStringLiteral("changeweight"), userId, HttpQuery{}.add(QStringLiteral("weight"), kg));
}

HttpRequest AccountRequests::changeRegion(qint64 userId, const QString &province, const QString &city)
{
    return profileGet(QStringLiteral("changeprovincecity"), userId,
                      HttpQuery{{QStringLiteral("province"), province}, {QStringLiteral("city"), city}});
}

HttpRequest AccountRequests::changeSignText(qint64 userId, const QString &text)
{
    return profileTextPost(QStringLiteral("changesigntext"), userId, text);
}

HttpRequest AccountRequests::changeHobby(qint64 userId, const QString &text)
{
    return profileTextPost(QStringLiteral("changehobby"), userId, text);
}

QUrl AccountRequests::avatarUpload(qint64 userId)
{
    // Returns only the address, with no method name; the caller posts the picture itself.
    return ServiceRequest::addressWithoutMethod(QStringLiteral("FileUpload.action.do"),
                                                HttpQuery{{QStringLiteral("qzuserid"), QString::number(userId)}});
}

QString AccountRequests::avatarFileName(qint64 userId, qint64 seconds)
{
    // User 42 at second 1000 gives 42_header_1000.jpg.
    return QStringLiteral("%1_header_%2.jpg").arg(userId).arg(seconds);
}

QUrl AccountRequests::avatarAddress(const QString &fileName)
{
    // 42_header_1000.jpg becomes the host address of header/42_header_1000.jpg.
    return ServiceRequest::address(QStringLiteral("header/") + fileName);
}

HttpRequest AccountRequests::feedback(const QVariant &userId, const QString &text)
{
    HttpQuery params;
    // With no stored UserId the QVariant is invalid, so the feedback is still sent, only without
    // qzuserid.
    if (userId.isValid())
        params.add(QStringLiteral("qzuserid"), userId.toString());
    return ServiceRequest::rawTextPost(QStringLiteral("feedback.do"), QStringLiteral("submit"), params, text);
}

void AccountRequests::logFailure(const QString &method, const QString &cause)
{
    // Method applogin with cause timeout writes " applogin failed: timeout " followed by a
    // newline.
    WBLogSingleton::sharedSingleTon().writeLog(QStringLiteral(" %1 failed: %2 \n").arg(method, cause));
}
