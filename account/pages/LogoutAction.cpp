#include "account/pages/LogoutAction.h"

#include "account/AvatarUpload.h"
#include "account/pages/WBViewController.h"
#include "app/RegionTable.h"
#include "app/UserSession.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "ranking/GameCache.h"
#include "store/WatchDataManager.h"

#include <QFile>

QString LogoutAction::selfPhotoPath() { return AvatarUpload::selfPhotoPath(); }

void LogoutAction::run(ViewController *from)
{
    // What runs for the user who leaves ends before any of their data goes,
    // so nothing that arrives for them later reaches the next user.
    UserSession::shared().end();
    from->presentViewController(new NavigationController(new WBViewController), true);
    WatchDataManager::sharedInstanse().deleteAllData();
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.removePersistentDomain();
    // The region table is the app's resource, written only at launch: the
    // next login's province chart and pickers need it in this run too.
    RegionTable::storeFromResource();
    defaults.synchronize();
    QFile::remove(selfPhotoPath());
    // The competition cache belongs to this user (enrolment, rank).
    GameCache::remove();
}
