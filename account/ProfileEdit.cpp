/*
 * The shared ProfileEdit numbers each field change from one counter, sends it, and settles its
 * reply against two per-field maps. m_sent holds the newest change sent and m_stored the newest
 * change applied. A reply takes one of three paths: cancelled (nothing touched), unknown delivery
 * (readBack, then keepReadBack), or judged by ProfileReply::changed and passed to settle. Both
 * settle and keepReadBack record the change in m_stored before they write the preference and post
 * ChangeMyInfo.
 */
#include "account/ProfileEdit.h"

#include "account/AccountRequests.h"
#include "account/ProfileReply.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/UserDefaults.h"
#include "service/ServiceDelivery.h"
#include "service/ServiceRequest.h"
#include "service/ServiceResult.h"

#include <memory>

namespace {

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

// A text of the host's profile, kept under the preference key of the same
// name; a value that is no text keeps what is stored.
void keepText(const QJsonObject &profile, const QString &key)
{
    // A missing key or a JSON null is not a string, so the stored text stays.
    const QJsonValue value = profile.value(key);
    if (value.isString())
        defaults().setObject(value.toString(), key);
}

// A whole number of the host's profile (or its text), kept under the
// preference key of the same name; anything else keeps what is stored.
void keepNumber(const QJsonObject &profile, const QString &key)
{
    // When readableInteger finds no whole number, the stored value is left unchanged.
    if (const std::optional<qint64> number = ServiceResult::readableInteger(profile.value(key)))
        defaults().setInteger(*number, key);
}

} // namespace

ProfileEdit::ProfileEdit(QObject *parent)
    : QObject(parent)
{
}

ProfileEdit &ProfileEdit::shared()
{
    // A reset drops the replies still awaited: their context goes with the object.
    return ServiceRegistry::single<ProfileEdit>("ProfileEdit", [] { return new ProfileEdit; });
}

quint64 ProfileEdit::changeNickname(const QString &nickname)
{
    // Each store lambda captures its value by copy, so it still holds the value when the reply
    // arrives after the editor has closed.
    return send(Field::Nickname, AccountRequests::changeNickname(ServiceRequest::userId(), nickname),
                [nickname] { defaults().setObject(nickname, PreferenceKeys::Nickname); });
}

quint64 ProfileEdit::changeSex(int code)
{
    return send(Field::Sex, AccountRequests::changeSex(ServiceRequest::userId(), code),
                [code] { defaults().setInteger(code, PreferenceKeys::Sex); });
}

quint64 ProfileEdit::changeHeight(qint64 cm)
{
    return send(Field::Height, AccountRequests::changeHeight(ServiceRequest::userId(), cm),
                [cm] { defaults().setInteger(cm, PreferenceKeys::Height); });
}

quint64 ProfileEdit::changeWeight(qint64 kg)
{
    return send(Field::Weight, AccountRequests::changeWeight(ServiceRequest::userId(), kg),
                [kg] { defaults().setInteger(kg, PreferenceKeys::Weight); });
}

quint64 ProfileEdit::changeRegion(const QString &province, const QString &city)
{
    return send(Field::Region, AccountRequests::changeRegion(ServiceRequest::userId(), province, city),
                [province, city] {
                    defaults().setObject(province, PreferenceKeys::Province);
                    defaults().setObject(city, PreferenceKeys::City);
                });
}

quint64 ProfileEdit::changeText(Field field, const QString &text)
{
    const qint64 userId = ServiceRequest::userId();
    if (field == Field::SignText)
        return send(field, AccountRequests::changeSignText(userId, text),
                    [text] { defaults().setObject(text, PreferenceKeys::SignText); });
    if (field == Field::Hobby)
        return send(field, AccountRequests::changeHobby(userId, text),
                    [text] { defaults().setObject(text, PreferenceKeys::Hobby); });
    // No request is sent and the counter is not advanced; 0 never names a real change, because
    // numbering starts at 1.
    return 0;
}

quint64 ProfileEdit::send(Field field, const HttpRequest &request, std::function<void()> store)
{
    // The prefix increment makes the first change 1.
    const quint64 change = ++m_lastChange;
    // This overwrites the field's entry as soon as the change is sent, before any reply, so an
    // older read-back sees it has been overtaken.
    m_sent.insert(field, change);
    ServiceRequest::send(request, this, [this, change, field, store = std::move(store)](const HttpResult &result) {
        if (ServiceRequest::isCancelled(result))
            return emit finished(change, field, Outcome::Cancelled);
        if (ServiceDelivery::of(result) == ServiceDelivery::Outcome::Unknown) {
            // The read-back starts before finished reports Unknown, and its own result is never
            // reported through finished.
            readBack(change, field);
            return emit finished(change, field, Outcome::Unknown);
        }
        emit finished(change, field, settle(change, field, ProfileReply::changed(result), store));
    });
    return change;
}

void ProfileEdit::readBack(quint64 change, Field field)
{
    // The profile read carries no height or weight; the user's figures do.
    const qint64 userId = ServiceRequest::userId();
    // Height and weight are read from myInfo; every other field is read from ownProfile.
    const bool figure = field == Field::Height || field == Field::Weight;
    ServiceRequest::send(figure ? AccountRequests::myInfo(userId) : AccountRequests::ownProfile(userId), this,
                         [this, change, field](const HttpResult &result) {
                             // A failed read-back keeps nothing and posts nothing.
                             if (ProfileReply::profileRead(result))
                                 keepReadBack(change, field, result.json);
                         });
}

void ProfileEdit::keepReadBack(quint64 change, Field field, const QJsonObject &profile)
{
    // A newer change of the field settles it by its own reply.
    if (m_sent.value(field) != change || m_stored.value(field) > change)
        return;
    // Marking the change as stored makes an older taken reply that arrives later read Superseded.
    m_stored.insert(field, change);
    switch (field) {
    case Field::Nickname:
        keepText(profile, PreferenceKeys::Nickname);
        break;
    case Field::Sex:
        keepNumber(profile, PreferenceKeys::Sex);
        break;
    case Field::Region:
        keepText(profile, PreferenceKeys::Province);
        keepText(profile, PreferenceKeys::City);
        break;
    case Field::SignText:
        keepText(profile, PreferenceKeys::SignText);
        break;
    case Field::Hobby:
        keepText(profile, PreferenceKeys::Hobby);
        break;
    case Field::Height:
        keepNumber(profile, PreferenceKeys::Height);
        break;
    case Field::Weight:
        keepNumber(profile, PreferenceKeys::Weight);
        break;
    }
    // This is posted even when keepText or keepNumber found nothing usable in the read-back.
    NotificationCenter::defaultCenter().post(NotificationNames::ChangeMyInfo);
}

ProfileEdit::Outcome ProfileEdit::settle(quint64 change, Field field, bool taken, const std::function<void()> &store)
{
    // The refusal is checked first, so a refused reply never touches m_stored.
    if (!taken)
        return Outcome::Refused;
    // Only a newer change that is already stored blocks this one. Example: Height changes 4 and 6,
    // with 6 stored first; 6 > 4 gives Superseded. If 4's reply arrives while 6 still awaits, 4 is
    // stored and 6 later overwrites it.
    if (m_stored.value(field) > change)
        return Outcome::Superseded;
    m_stored.insert(field, change);
    store();
    NotificationCenter::defaultCenter().post(NotificationNames::ChangeMyInfo);
    return Outcome::Stored;
}
