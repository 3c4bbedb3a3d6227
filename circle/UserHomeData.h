#pragma once

#include "circle/PersonInfoData.h"
#include "platform/net/HttpRequest.h"
#include "service/ServiceResult.h"

#include <QObject>
#include <QString>

#include <optional>

// What a user's home page shows, fetched from the service: the profile
// (appgetotheruserinfo), the latest moment and the latest reply with their
// totals; and the follow and unfollow of that user. The profile counts only
// with ErrCode 0, the other replies only with RetCode 0; anything else
// changes nothing. A follow or unfollow whose result is not known (no answer
// in time, the connection closed after it went out, a server error) is not
// sent again: the profile is read again, and its "followed" and counts show
// what the host holds; a profile read sent before a later follow or unfollow
// is dropped. Each load may be sent again before its reply arrives: a
// reply older than the one already applied is dropped, so replies that
// arrive out of order never put older data back. Main thread only.
class UserHomeData : public QObject
{
    Q_OBJECT
public:
    static inline const QString kPictureOnly = QStringLiteral("【图片】");
    // What the user reads about a follow or unfollow whose result is not known.
    static inline const QString kFollowUnknownText = QStringLiteral("未能确认是否关注成功");
    static inline const QString kUnfollowUnknownText = QStringLiteral("未能确认是否取消关注成功");

    explicit UserHomeData(QObject *parent = nullptr);

    void setUserID(const QString &userId) { m_userID = userId; }
    QString userID() const { return m_userID; }
    // On the own page the profile's signature and hobbies are stored under
    // their preference keys as they arrive.
    void setIsMyHomePage(bool own) { m_isMyHomePage = own; }

    const std::optional<PersonInfoData> &personInfo() const { return m_personInfo; }
    bool isFollowed() const;
    QString momentText() const { return m_momentText; }
    QString momentPicUrl() const { return m_momentPicUrl; }
    qint64 momentsTotal() const { return m_momentsTotal; }
    QString replyToNickname() const { return m_replyToNickname; }
    QString replyMomentText() const { return m_replyMomentText; }
    QString replyText() const { return m_replyText; }
    qint64 repliesTotal() const { return m_repliesTotal; }

    void requestPersonInfoData();
    void getlastesMoment();
    void getlatestReply();
    // Follows the shown user, or stops following when the profile says the
    // own user follows them. Nothing is sent before the profile names the user.
    void toggleFollow();

signals:
    void profileChanged();
    void latestMomentChanged();
    void latestReplyChanged();
    // The host took a follow (true) or an unfollow (false).
    void followChanged(bool followed);
    // A follow (true) or unfollow (false) whose result is not known; the
    // profile is being read again.
    void followUnknown(bool follow);

private:
    // One kind of load: the latest sent, and the latest whose reply was applied.
    struct Load
    {
        int sent = 0;
        int applied = 0;
    };
    // Whether the reply of load number `number` is newer than what is shown;
    // it then becomes what is shown.
    static bool takeNewer(Load &load, int number);
    // Sends one load of `kind`; a reply whose code under `key` is 0 and that
    // is newer than the one shown goes to `apply`, unless the count of
    // `presses` changed after the load went out.
    void load(const HttpRequest &request, ServiceResultKey key, Load &kind,
              void (UserHomeData::*apply)(const QJsonObject &), const int *presses = nullptr);

    void applyProfile(const QJsonObject &reply);
    void applyLatestMoment(const QJsonObject &reply);
    void applyLatestReply(const QJsonObject &reply);
    void sendFollow(bool follow);
    void storeOwnText(const QString &key, const QVariant &value) const;

    QString m_userID;
    bool m_isMyHomePage = false;
    std::optional<PersonInfoData> m_personInfo;
    QString m_momentText;
    QString m_momentPicUrl;
    qint64 m_momentsTotal = 0;
    QString m_replyToNickname;
    QString m_replyMomentText;
    QString m_replyText;
    qint64 m_repliesTotal = 0;
    Load m_profileLoad;
    Load m_momentLoad;
    Load m_replyLoad;
    // Follow and unfollow presses sent: a profile read that went out before
    // the latest of them holds an older follow state, and is dropped.
    int m_followPresses = 0;
};
