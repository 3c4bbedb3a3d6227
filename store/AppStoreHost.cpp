#include "store/AppStoreHost.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "app/WBMyInfoSingleton.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

QString AppStoreHost::boundDeviceMac() const
{
    return UserDefaults::standardUserDefaults().stringForKey(PreferenceKeys::LastWatch);
}

qint64 AppStoreHost::userId() const
{
    return UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::UserId);
}

void AppStoreHost::stepRecordsDownloaded(qint64 dayPages)
{
    WBMyInfoSingleton::sharedSingleTon().setTotalPages(dayPages);
    NotificationCenter::defaultCenter().post(NotificationNames::RefreshHomePage);
}

void AppStoreHost::stepPictureChanged()
{
    NotificationCenter::defaultCenter().post(NotificationNames::CellImage);
}

void AppStoreHost::momentsCached()
{
    NotificationCenter::defaultCenter().post(NotificationNames::InsertDone);
}

void AppStoreHost::storeStartedAfresh()
{
    // The next download asks for everything since the beginning.
    UserDefaults::standardUserDefaults().setInteger(0, PreferenceKeys::SyncTime);
}
