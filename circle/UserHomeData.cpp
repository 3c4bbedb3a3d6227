/*
 * Fetches a home page's profile, latest moment and latest reply, and sends a follow or unfollow
 * for the shown user. Every fetch goes through load, which numbers it in its kind's Load record. A
 * reply is applied through the given member only when it succeeded and is newer than the last one
 * applied. The profile fetch also watches m_followPresses, so a read sent before a press is
 * dropped. On the own page, applyProfile stores the signature and hobbies in user defaults.
 */
#include "circle/UserHomeData.h"

#include "app/PreferenceKeys.h"
#include "circle/RelationRequests.h"
#include "circle/RelationService.h"
#include "platform/core/UserDefaults.h"
#include "service/ServiceDelivery.h"
#include "service/ServiceRequest.h"

#include <QJsonArray>

namespace {

bool hasPictures(const QJsonObject &reply)
{
    return !reply.value(QStringLiteral("pic")).toArray().isEmpty();
}

QString firstPicUrl(const QJsonObject &reply)
{
    const QJsonArray pictures = reply.value(QStringLiteral("pic")).toArray();
    return pictures.isEmpty() ? QString() : pictures.first().toObject().value(QStringLiteral("picUrl")).toString();
}

} // namespace

UserHomeData::UserHomeData(QObject *parent)
    : QObject(parent)
{
}

bool UserHomeData::isFollowed() const
{
    return m_personInfo && PersonInfoData::number(m_personInfo->followed) != 0;
}

bool UserHomeData::takeNewer(Load &load, int number)
{
    // Example: with applied at 3, reply 2 is dropped and reply 4 sets applied to 4.
    if (number <= load.applied)
        return false;
    load.applied = number;
    return true;
}

void UserHomeData::requestPersonInfoData()
{
    // Only a good reply replaces the profile: an error reply would blank the
    // page and, on the own page, the stored signature and hobbies.
    load(RelationRequests::otherUserInfo(m_userID), ServiceResultKey::ErrCode, m_profileLoad,
         &UserHomeData::applyProfile, &m_followPresses);
}

void UserHomeData::load(const HttpRequest &request, ServiceResultKey key, Load &kind,
                        void (UserHomeData::*apply)(const QJsonObject &), const int *presses)
{
    const int number = ++kind.sent;
    // This snapshot of the press count is compared when the reply arrives.
    const int pressesBefore = presses ? *presses : 0;
    // kind is a reference to a member Load, so it stays valid as long as this object does.
    ServiceRequest::send(request, this, [=, this, &kind](const HttpResult &result) {
        // A press made after the load went out is newer than what it read.
        if (presses && *presses != pressesBefore)
            return;
        // succeeded is checked first, and short-circuiting keeps a failed reply from advancing
        // applied. Otherwise a failed newer reply would block a good older one.
        if (RelationService::succeeded(result, key) && takeNewer(kind, number))
            (this->*apply)(result.json);
    });
}

void UserHomeData::applyProfile(const QJsonObject &reply)
{
    m_personInfo = PersonInfoData::initWithDic(reply);
    // Stored as they come from the host, never when a row is drawn again: a
    // redraw for a change the editor just saved holds the old texts.
    storeOwnText(PreferenceKeys::SignText, m_personInfo->signText);
    storeOwnText(PreferenceKeys::Hobby, m_personInfo->Hobby);
    emit profileChanged();
}

void UserHomeData::storeOwnText(const QString &key, const QVariant &value) const
{
    // Another user's profile must not overwrite the own user's stored texts.
    if (!m_isMyHomePage)
        return;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // An invalid value removes the key, so an empty field on the host also clears the stored copy.
    if (value.isValid())
        defaults.setObject(PersonInfoData::text(value), key);
    else
        defaults.removeObjectForKey(key);
}

void UserHomeData::getlastesMoment()
{
    load(RelationRequests::latestMoments(m_userID), ServiceResultKey::RetCode, m_momentLoad,
         &UserHomeData::applyLatestMoment);
}

void UserHomeData::applyLatestMoment(const QJsonObject &reply)
{
    m_momentText = reply.value(QStringLiteral("MomentsContent")).toString();
    // With no text and no pictures the moment text stays empty.
    if (m_momentText.isEmpty() && hasPictures(reply))
        m_momentText = kPictureOnly;
    // A moment without photos keeps the photo shown before.
    if (hasPictures(reply))
        m_momentPicUrl = firstPicUrl(reply);
    // A missing or unreadable total reads 0.
    m_momentsTotal = RelationService::integer(reply.value(QStringLiteral("totalmomentscount")));
    emit latestMomentChanged();
}

void UserHomeData::getlatestReply()
{
    load(RelationRequests::latestReply(m_userID), ServiceResultKey::RetCode, m_replyLoad, &UserHomeData::applyLatestReply);
}

void UserHomeData::applyLatestReply(const QJsonObject &reply)
{
    m_replyToNickname = reply.value(QStringLiteral("ToNickname")).toString();
    m_replyMomentText = reply.value(QStringLiteral("MomentsContent")).toString();
    m_replyText = reply.value(QStringLiteral("CommentContent")).toString();
    // A reply with no comment text but with pictures shows the picture-only marker.
    if (m_replyText.isEmpty() && hasPictures(reply))
        m_replyText = kPictureOnly;
    m_repliesTotal = RelationService::integer(reply.value(QStringLiteral("totalreplycount")));
    emit latestReplyChanged();
}

void UserHomeData::toggleFollow()
{
    // Without a profile there is no user to follow yet.
    if (m_personInfo)
        sendFollow(!isFollowed());
}

void UserHomeData::sendFollow(bool follow)
{
    // m_personInfo is set here, because toggleFollow only calls this when a profile exists.
    const QString otherUserId = PersonInfoData::text(m_personInfo->userId);
    const HttpRequest request = follow ? RelationRequests::follow(otherUserId) : RelationRequests::unfollow(otherUserId);
    // The press is counted before the send, so a profile read already in flight sees a changed
    // count and is dropped.
    ++m_followPresses;
    ServiceRequest::send(request, this, [this, follow](const HttpResult &result) {
        // This re-read is sent after the increment, so it holds the new count and is only dropped
        // if another press follows.
        if (ServiceDelivery::of(result) == ServiceDelivery::Outcome::Unknown && !ServiceRequest::isCancelled(result)) {
            emit followUnknown(follow);
            requestPersonInfoData();
            return;
        }
        if (!RelationService::succeeded(result))
            return;
        // The local flag changes only after the host took the change, so the next toggle sends the
        // opposite request.
        if (m_personInfo)
            m_personInfo->followed = follow ? 1 : 0;
        emit followChanged(follow);
    });
}
