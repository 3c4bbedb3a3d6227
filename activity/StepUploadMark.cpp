/*
 * Keeps the last upload time as epoch milliseconds in the preferences and posts StepsUploaded only
 * after storing it, so observers reading lastUpload see the new time.
 */
#include "activity/StepUploadMark.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

#include <QTimeZone>

void StepUploadMark::markUploaded()
{
    UserDefaults::standardUserDefaults().setInteger(Clock::now().toMSecsSinceEpoch(),
                                                    PreferenceKeys::StepsUploadedTime);
    NotificationCenter::defaultCenter().post(NotificationNames::StepsUploaded);
}

QDateTime StepUploadMark::lastUpload()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (!defaults.contains(PreferenceKeys::StepsUploadedTime))
        return {};
    // Given in the clock's current time zone; only a missing key, not a stored zero, gives the
    // invalid result.
    return QDateTime::fromMSecsSinceEpoch(defaults.integerForKey(PreferenceKeys::StepsUploadedTime),
                                          Clock::now().timeZone());
}
