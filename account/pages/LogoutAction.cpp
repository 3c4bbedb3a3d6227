#include "account/pages/LogoutAction.h"

#include "account/AvatarUpload.h"
#include "account/pages/WBViewController.h"
#include "activity/UnsentStepsCheck.h"
#include "app/RegionTable.h"
#include "app/UserSession.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "ranking/GameCache.h"
#include "store/WatchDataManager.h"
#include "ui/LossQuestion.h"

#include <QFile>
#include <QPointer>

QString LogoutAction::selfPhotoPath() { return AvatarUpload::selfPhotoPath(); }

void LogoutAction::confirmed(ViewController *from)
{
    // One check per page: a second confirmation while one runs joins it.
    auto *check = from->findChild<UnsentStepsCheck *>(QString(), Qt::FindDirectChildrenOnly);
    if (!check) {
        check = new UnsentStepsCheck(from);
        LossQuestion::follow(from, check, [from] { run(from); });
    }
    check->checkBeforeLogout();
}

void LogoutAction::run(ViewController *from)
{
    // What runs for the user who leaves ends before any of their data goes,
    // so nothing that arrives for them later reaches the next user.
    UserSession::shared().end();
    auto *welcome = new NavigationController(new WBViewController);
    QPointer<AppWindow> window = qobject_cast<AppWindow *>(from->window());
    if (!window)
        window = AppWindow::keyWindow();
    // Once the welcome page covers them, the user's pages go with what they
    // run: no page of this user answers the next user's syncs or timers.
    from->presentViewController(welcome, true, [window, page = QPointer<ViewController>(welcome)] {
        if (window && page)
            window->makeRoot(page);
    });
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
