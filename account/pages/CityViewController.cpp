/*
 * Shows the cities stored under one province in the Area preference and rereads them each time the
 * page appears. A pick posts the province and city through ProfileEdit. It then pops back to the
 * first MyDetailViewController on the navigation stack, if one is there.
 */
#include "account/pages/CityViewController.h"

#include "account/ProfileEdit.h"
#include "account/pages/ProfileChangeNotice.h"
#include "account/pages/MyDetailViewController.h"
#include "app/PreferenceKeys.h"
#include "app/RegionTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"

CityViewController::CityViewController(QWidget *parent)
    : ChoiceListViewController(parent)
{
}

void CityViewController::viewDidLoad()
{
    ChoiceListViewController::viewDidLoad();
    setTitle(QStringLiteral("选择城市"));
}

void CityViewController::viewWillAppear(bool animated)
{
    ChoiceListViewController::viewWillAppear(animated);
    // Stores the region table before Area is read. Area maps a province name to its city list, and
    // an unknown province gives an empty list.
    RegionTable::ensureStored();
    const QVariantMap area = UserDefaults::standardUserDefaults().objectForKey(PreferenceKeys::Area).toMap();
    setNames(area.value(m_provinceName).toStringList());
}

void CityViewController::postAddressToServer(const QString &province, const QString &city)
{
    ProfileChangeNotice::watch(ProfileEdit::shared().changeRegion(province, city));
}

void CityViewController::didPick(int, const QString &name)
{
    postAddressToServer(m_provinceName, name);
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // Searches from the bottom of the stack. When no MyDetailViewController is found, the page
    // stays open.
    for (ViewController *page : nav->viewControllers()) {
        if (qobject_cast<MyDetailViewController *>(page)) {
            nav->popToViewController(page, true);
            return;
        }
    }
}
