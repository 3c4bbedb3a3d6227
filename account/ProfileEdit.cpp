#include "account/ProfileEdit.h"

#include "account/AccountRequests.h"
#include "account/ProfileReply.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/UserDefaults.h"
#include "service/ServiceRequest.h"

#include <memory>

namespace {

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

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
    return 0;
}

quint64 ProfileEdit::send(Field field, const HttpRequest &request, std::function<void()> store)
{
    const quint64 change = ++m_lastChange;
    ServiceRequest::send(request, this, [this, change, field, store = std::move(store)](const HttpResult &result) {
        if (ServiceRequest::isCancelled(result))
            return emit finished(change, field, Outcome::Cancelled);
        emit finished(change, field, settle(change, field, ProfileReply::changed(result), store));
    });
    return change;
}

ProfileEdit::Outcome ProfileEdit::settle(quint64 change, Field field, bool taken, const std::function<void()> &store)
{
    if (!taken)
        return Outcome::Refused;
    if (m_stored.value(field) > change)
        return Outcome::Superseded;
    m_stored.insert(field, change);
    store();
    NotificationCenter::defaultCenter().post(NotificationNames::ChangeMyInfo);
    return Outcome::Stored;
}
