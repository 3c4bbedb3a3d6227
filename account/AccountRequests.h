#pragma once

#include "platform/net/HttpRequest.h"

#include <QString>
#include <QUrl>
#include <QVariant>

// The account requests to the service host. The login and the two code
// requests are form posts; registration, the password change and the
// client-id submission are GETs with their parameters in this order. Every
// value is escaped (HttpQuery), so a password holding "&", "=", "+", "%",
// "#", a space or Chinese arrives as typed.
class AccountRequests
{
public:
    static inline const QString RegisterPath = QStringLiteral("register.do");
    static inline const QString PushPath = QStringLiteral("push.do");
    // Every new account starts with this nickname; the nickname editor
    // changes it later.
    static inline const QString NewAccountNickname = QStringLiteral("迅鹿用户");
    static inline const QString Platform = QStringLiteral("ios");

    static HttpRequest login(const QString &phoneNumber, const QString &password);
    static HttpRequest submitClientId(const QString &userId, const QString &clientId);
    static HttpRequest registrationCode(const QString &phoneNumber);
    static HttpRequest resetCode(const QString &phoneNumber);
    static HttpRequest registration(const QString &phoneNumber, const QString &password, const QString &again,
                                    const QString &phoneCode);
    static HttpRequest passwordChange(const QString &phoneNumber, const QString &password, const QString &again,
                                      const QString &phoneCode);
    // `album.do`, "delalbum": one photo of the user's album.
    static HttpRequest deleteAlbumPhoto(qint64 albumId);
    // The profile changes, "app.do" with qzUserId first: one field each as a
    // GET (only the nickname and the region are texts, escaped; the rest are
    // digits), the signature and the hobbies as the raw body of a POST.
    static HttpRequest changeNickname(qint64 userId, const QString &nickname);
    static HttpRequest changeSex(qint64 userId, int code);
    static HttpRequest changeHeight(qint64 userId, qint64 cm);
    static HttpRequest changeWeight(qint64 userId, qint64 kg);
    static HttpRequest changeRegion(qint64 userId, const QString &province, const QString &city);
    static HttpRequest changeSignText(qint64 userId, const QString &text);
    static HttpRequest changeHobby(qint64 userId, const QString &text);
    // The user's own profile as the host holds it (`register.do`,
    // "appgetotheruserinfo" with the user's id on both sides): read back
    // after a change whose result is not known.
    static HttpRequest ownProfile(qint64 userId);
    // The user's figures (`register.do`, "appgetuserinfo"): health points,
    // level, steps, and the height and weight the host holds.
    static HttpRequest myInfo(qint64 userId);
    // The avatar's upload: "FileUpload.action.do" with qzuserid, the file
    // name "<user>_header_<seconds>.jpg", and the address the host then
    // shows it at, "header/" and the file name.
    static QUrl avatarUpload(qint64 userId);
    static QString avatarFileName(qint64 userId, qint64 seconds);
    static QUrl avatarAddress(const QString &fileName);
    // `feedback.do`, "submit": the text as the raw body; the stored UserId
    // as qzuserid when there is one.
    static HttpRequest feedback(const QVariant &userId, const QString &text);

    // One line in the user log for a request that got no usable reply; the
    // cause may quote the address, whose secrets the log masks.
    static void logFailure(const QString &method, const QString &cause);
};
