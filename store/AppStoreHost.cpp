#include "store/AppStoreHost.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "app/WBMyInfoSingleton.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>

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

void AppStoreHost::storeStartedAfresh()
{
    // The next download asks for everything since the beginning.
    UserDefaults::standardUserDefaults().setInteger(0, PreferenceKeys::SyncTime);
    // What the Home tab shows may have come from the file moved aside. It
    // refreshes after the call that found the damage, not inside it.
    QMetaObject::invokeMethod(
        qApp, [] { NotificationCenter::defaultCenter().post(NotificationNames::RefreshHomePage); },
        Qt::QueuedConnection);
}
