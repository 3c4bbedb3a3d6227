// The My tab itself, the profile detail and editor with their field editors
// and region pickers, and the grid design of the My page, for a demo user.
#include "tools/screens/MyTabWindow.h"
#include "tools/screens/ScreenRegistry.h"

#include "account/pages/CityViewController.h"
#include "account/pages/EditMyInfoController.h"
#include "account/pages/EditSignTextController.h"
#include "account/pages/GenderSettingViewController.h"
#include "account/pages/HeaderCell.h"
#include "account/pages/HeightViewController.h"
#include "account/pages/MyDetailViewController.h"
#include "account/pages/MyViewController.h"
#include "account/pages/NameSettingViewController.h"
#include "account/pages/NewMyViewController.h"
#include "account/pages/ProvinceViewController.h"
#include "account/pages/WeightViewController.h"
#include "app/PreferenceKeys.h"
#include "app/RegionTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Screen.h"

#include <QTextEdit>

namespace {

// Writes a full demo profile into the standard user defaults. Callers vary only the device model
// inside CurrentDeviceInfo, so the VT9 and VT4 screens differ in that alone.
void storeDemoUser(const QString &model)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(10001, PreferenceKeys::UserId);
    defaults.setObject(QStringLiteral("小鹿同学"), PreferenceKeys::Nickname);
    defaults.setObject(QStringLiteral("浙江"), PreferenceKeys::Province);
    defaults.setObject(QStringLiteral("杭州"), PreferenceKeys::City);
    defaults.setInteger(2, PreferenceKeys::Sex);
    defaults.setInteger(168, PreferenceKeys::Height);
    defaults.setInteger(56, PreferenceKeys::Weight);
    defaults.setInteger(6, PreferenceKeys::Level);
    defaults.setInteger(1280, PreferenceKeys::HealthPoints);
    defaults.setInteger(6300, PreferenceKeys::TotalSteps);
    defaults.setInteger(10000, PreferenceKeys::Nextleveldistance);
    defaults.setObject(QStringLiteral("每天一万步，快乐又健康"), PreferenceKeys::SignText);
    defaults.setObject(QStringLiteral("跑步 游泳 徒步"), PreferenceKeys::Hobby);
    defaults.setInteger(85, PreferenceKeys::Watchbattery);
    defaults.setObject(QVariantMap{{QStringLiteral("DeviceModel"), model},
                                   {QStringLiteral("FirmVer"), QStringLiteral("1.2.7")},
                                   {QStringLiteral("CurrentBattery"), 85},
                                   {QStringLiteral("Mac"), QStringLiteral("F4A1B2C3D4E5")}},
                       PreferenceKeys::CurrentDeviceInfo);
    RegionTable::storeFromResource();
}

// The demo user's My tab stack, `pages` pushed in order.
AppWindow *demoUserOnMyTab(const QList<ViewController *> &pages, const QString &model = QStringLiteral("VT9"))
{
    // The pages are built as arguments before this call. So the stored values are in place before
    // the window is shown, but not before the pages are constructed.
    storeDemoUser(model);
    return onMyTabStack(pages);
}

// Puts `page` one level above the My page in the stack.
AppWindow *underMyTab(ViewController *page) { return demoUserOnMyTab({new MyViewController, page}); }

} // namespace

PACELET_SCREEN("my-tab-vt9") { return demoUserOnMyTab({new MyViewController}); }
// The same My page for a second device model, VT4 in place of the default VT9.
PACELET_SCREEN("my-tab-common") { return demoUserOnMyTab({new MyViewController}, QStringLiteral("VT4")); }
PACELET_SCREEN("profile-detail") { return underMyTab(new MyDetailViewController); }
PACELET_SCREEN("profile-editor")
{
    return underMyTab(new EditMyInfoController);
}
PACELET_SCREEN("province-picker") { return underMyTab(new ProvinceViewController); }
PACELET_SCREEN("city-picker")
{
    auto *city = new CityViewController;
    // Set before the page is pushed, and names the same province the demo user has stored.
    city->setProvinceName(QStringLiteral("浙江"));
    return underMyTab(city);
}
PACELET_SCREEN("nickname-editor") { return underMyTab(new NameSettingViewController); }
PACELET_SCREEN("gender-editor") { return underMyTab(new GenderSettingViewController); }
PACELET_SCREEN("height-editor") { return underMyTab(new HeightViewController); }
PACELET_SCREEN("weight-editor") { return underMyTab(new WeightViewController); }
PACELET_SCREEN("signature-editor")
{
    auto *sign = new EditSignTextController;
    // The same text that storeDemoUser saves as the demo user's SignText.
    sign->setDefaultString(QStringLiteral("每天一万步，快乐又健康"));
    return underMyTab(sign);
}
PACELET_SCREEN("grid-my-page") { return demoUserOnMyTab({new NewMyViewController}); }
PACELET_SCREEN("grid-header-cell")
{
    auto *page = new ViewController;
    page->setTitle(QStringLiteral("我的"));
    // A bare titled page is the stack's root, and the header cell is placed on it by hand once the
    // window is up.
    AppWindow *window = demoUserOnMyTab({page});
    // Laid just below the top bars at full width and 130 high, on a white fill so the page behind
    // does not show through.
    auto *cell = new HeaderCell(QRect(0, Screen::kTopBarsHeight, Screen::width(), 130), page);
    cell->setAutoFillBackground(true);
    QPalette palette = cell->palette();
    palette.setColor(QPalette::Window, Qt::white);
    cell->setPalette(palette);
    cell->show();
    return window;
}
PACELET_SCREEN("update-alert")
{
    auto *page = new MyViewController;
    AppWindow *window = demoUserOnMyTab({page});
    // Raised only after the window is shown, so the alert appears over the My page.
    page->showCustomAlertView();
    return window;
}
