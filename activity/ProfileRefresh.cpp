#include "activity/ProfileRefresh.h"

#include "account/AccountRequests.h"
#include "account/ClientIdSubmission.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "service/ServiceRequest.h"
#include "service/ServiceResult.h"

namespace {

constexpr qint64 kMsPerSecond = 1000;

// The reply's figures and the keys they are kept under (the same names).
const QString kFigures[] = {PreferenceKeys::HealthPoints, PreferenceKeys::Level, PreferenceKeys::TotalSteps,
                            PreferenceKeys::Nextleveldistance};

// Figures are written only from a successful reply that carries them all:
// a reply without a code or without the figures must not blank the profile.
// A figure is a number or its text; a null (which would remove the kept
// value), a list, an object or a truth value is none.
bool carriesProfile(const QJsonObject &reply)
{
    if (ServiceResult::find(reply, ServiceResultKey::ErrCode) != RetCodeOk)
        return false;
    for (const QString &key : kFigures) {
        const QJsonValue figure = reply.value(key);
        if (!figure.isDouble() && !figure.isString())
            return false;
    }
    return true;
}

} // namespace

ProfileRefresh::ProfileRefresh(QObject *parent)
    : QObject(parent)
{
}

void ProfileRefresh::compareTimeAndRefreshMyInfo()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const qint64 last = defaults.integerForKey(PreferenceKeys::LoginTime);
    const qint64 now = Clock::now().toSecsSinceEpoch() * kMsPerSecond;
    if (now > last && now - last > kRefreshIntervalMs) {
        getMyInfoRequest();
        defaults.setInteger(now, PreferenceKeys::LoginTime);
    }
}

void ProfileRefresh::getMyInfoRequest()
{
    ServiceRequest::send(AccountRequests::myInfo(ServiceRequest::userId()), this, [this](const HttpResult &result) {
        if (result.ok() && carriesProfile(result.json)) {
            UserDefaults &defaults = UserDefaults::standardUserDefaults();
            for (const QString &key : kFigures)
                defaults.setObject(result.json.value(key).toVariant(), key);
            NotificationCenter::defaultCenter().post(NotificationNames::ChangeMyInfo);
        }
        emit replyHandled();
    });
}

void ProfileRefresh::subMitClientidToserver()
{
    ClientIdSubmission::submit(this, [this] { emit replyHandled(); });
}
