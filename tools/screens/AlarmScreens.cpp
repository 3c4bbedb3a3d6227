// The reminder page and the alarm pages on the My tab's stack, the alarm list
// read from a simulated band in this process.
#include "tools/screens/MyTabWindow.h"
#include "tools/screens/ScreenRegistry.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/ble/SimBleBackend.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "sim/band/SimBand.h"
#include "sim/blehost/SimBleHost.h"
#include "watchlink/AlarmManager.h"
#include "watchlink/BleCentral.h"
#include "watchlink/pages/AlarmSettingViewController.h"
#include "watchlink/pages/RemainderViewController.h"

#include <QTest>
#include <QUuid>

namespace {

// The bound band, with its five alarms, reachable over a link that lives
// with `owner`.
void boundBand(QObject *owner)
{
    auto *host = new SimBleHost(owner);
    SimBand::Config config;
    host->addPeripheral(new SimBand(config, host));
    host->listen(QStringLiteral("pacelet-screens-") + QUuid::createUuid().toString(QUuid::Id128));
    const QString name = host->serverName();
    BleBackend::setFactory([name] { return std::make_unique<SimBleBackend>(name); });
    BleCentral::resetForTesting();
    AlarmManager::resetForTesting();
    UserDefaults::standardUserDefaults().setObject(config.mac, PreferenceKeys::LastWatch);
}

// The alarm list once the band's alarms have been read.
AlarmSettingViewController *alarmList(AppWindow **window)
{
    auto *marker = new QObject;
    boundBand(marker);
    bool read = false;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::AlarmReadOk,
                                                    [&read](const Notification &) { read = true; });
    // Opened from the reminder page, as in the app.
    auto *reminders = new RemainderViewController;
    *window = onMyTab(reminders);
    marker->setParent(*window);
    auto *page = new AlarmSettingViewController;
    reminders->navigationController()->pushViewController(page, false);
    if (!QTest::qWaitFor([&read] { return read; }, 5000))
        qWarning("the band's alarms were not read");
    if (!QTest::qWaitFor([] { return ProgressHUD::current() == nullptr; }, 5000))
        qWarning("the reading HUD did not go");
    return page;
}

} // namespace

PACELET_SCREEN("reminder-settings")
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(1, PreferenceKeys::IncomingDefault);
    defaults.setInteger(0, PreferenceKeys::ScreenLightDefault);
    return onMyTab(new RemainderViewController);
}

PACELET_SCREEN("alarm-list")
{
    AppWindow *window = nullptr;
    alarmList(&window);
    return window;
}

PACELET_SCREEN("alarm-editor")
{
    AppWindow *window = nullptr;
    AlarmSettingViewController *list = alarmList(&window);
    // The third alarm: on, Monday to Friday, 22:15.
    QTest::mouseClick(list->middleTableView()->cellForRow({0, 2}), Qt::LeftButton);
    QTest::qWait(50);
    return window;
}
