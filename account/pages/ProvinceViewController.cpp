/*
 * Lists the province names from the stored region table, and on a pick pushes a city page for that
 * province.
 */
#include "account/pages/ProvinceViewController.h"

#include "account/pages/CityViewController.h"
#include "app/PreferenceKeys.h"
#include "app/RegionTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"

ProvinceViewController::ProvinceViewController(QWidget *parent)
    : ChoiceListViewController(parent)
{
}

void ProvinceViewController::viewDidLoad()
{
    ChoiceListViewController::viewDidLoad();
    setTitle(QStringLiteral("选择省份"));
    // A logout earlier in this run removed the table with every other key.
    RegionTable::ensureStored();
    // ensureStored runs before this read so that the list is never built from a table that a
    // logout removed.
    setNames(UserDefaults::standardUserDefaults().objectForKey(PreferenceKeys::ProvinceArr).toStringList());
}

void ProvinceViewController::didPick(int, const QString &name)
{
    auto *city = new CityViewController;
    // The province name is set before the page is pushed.
    city->setProvinceName(name);
    // Outside a navigation stack, a pick shows nothing.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(city, true);
}
