/*
 * Offers two fixed rows, 男 and 女. A pick posts code row + 1 through ProfileEdit, stores the chosen
 * name in WBMyInfoSingleton and pops the page.
 */
#include "account/pages/GenderSettingViewController.h"

#include "account/ProfileEdit.h"
#include "account/pages/ProfileChangeNotice.h"
#include "app/WBMyInfoSingleton.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

GenderSettingViewController::GenderSettingViewController(QWidget *parent)
    : ChoiceListViewController(parent)
{
}

void GenderSettingViewController::viewDidLoad()
{
    ChoiceListViewController::viewDidLoad();
    setTitle(QStringLiteral("性别"));
    // Both rows fit on screen, so scrolling is turned off.
    wbTableView()->setScrollEnabled(false);
    setNames({QStringLiteral("男"), QStringLiteral("女")});
}

void GenderSettingViewController::postGenderToServer(int code)
{
    ProfileChangeNotice::watch(ProfileEdit::shared().changeSex(code));
}

void GenderSettingViewController::didPick(int row, const QString &name)
{
    // Row 0 sends 1 and row 1 sends 2. This matches valueText, which shows 女 for 2.
    postGenderToServer(row + 1);
    WBMyInfoSingleton::sharedSingleTon().setGender(name);
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}
