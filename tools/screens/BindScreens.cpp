// The device search page while it waits and with its list, and the device
// list on the My tab's stack: simulated bands nearby, in this process.
#include "tools/screens/MyTabWindow.h"
#include "tools/screens/ScreenRegistry.h"
#include "tools/screens/ShownWindow.h"

#include "app/PreferenceKeys.h"
#include "platform/ble/SimBleBackend.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "sim/band/SimBand.h"
#include "sim/blehost/SimBleHost.h"
#include "store/WatchDataManager.h"
#include "watchlink/BleCentral.h"
#include "watchlink/pages/DeviceListViewController.h"
#include "watchlink/pages/SearchAndBindViewController.h"
#include "platform/ui/ProgressHUD.h"

#include <QTest>
#include <QUuid>

namespace {

// Three bands of different kinds advertise nearby; the host lives with `owner`.
void bandsNearby(QObject *owner)
{
    // The host is owned by `owner` and is destroyed with it.
    auto *host = new SimBleHost(owner);
    const struct
    {
        const char *name;
        const char *mac;
        int rssi;
    } bands[] = {{"Q7R", "F4A1B2C3D4E5", -48}, {"Pacelet-Lite", "F4A1B2C3D4F2", -60}, {"PaceLet-Value", "F4A1B2C3D4F3", -71}};
    for (const auto &b : bands) {
        SimBand::Config config;
        config.name = QString::fromLatin1(b.name);
        config.mac = QString::fromLatin1(b.mac);
        config.rssi = b.rssi;
        host->addPeripheral(new SimBand(config, host));
    }
    // A random 128-bit UUID suffix gives each host its own server name, so two hosts never share
    // one.
    host->listen(QStringLiteral("pacelet-screens-") + QUuid::createUuid().toString(QUuid::Id128));
    const QString name = host->serverName();
    // The factory captures the server name by value, so every backend it creates afterwards
    // connects to this host. BleCentral is reset only after the factory is installed.
    BleBackend::setFactory([name] { return std::make_unique<SimBleBackend>(name); });
    BleCentral::resetForTesting();
}

AppWindow *searchPage(int waitMs)
{
    auto *window = new AppWindow;
    // The bands are set up with the window as their owner before the root exists, so they go away
    // with the returned window.
    bandsNearby(window);
    auto *root = new ViewController;
    window->setRootViewController(root);
    showUntilAppeared(window);
    auto *page = new SearchAndBindViewController;
    page->setSearchWaitMs(waitMs);
    // The search page is presented over an empty root rather than pushed onto a stack.
    root->presentViewController(page, false);
    return window;
}

} // namespace

PACELET_SCREEN("bind-search-waiting")
{
    // The page's default wait is used, and only the HUD's appearing is awaited, so the screen
    // shows the page while it is still waiting.
    AppWindow *window = searchPage(SearchAndBindViewController::kSearchWaitMs);
    if (!QTest::qWaitFor([] { return ProgressHUD::current() != nullptr; }, 5000))
        qWarning("the waiting HUD did not show");
    return window;
}

PACELET_SCREEN("bind-search-list")
{
    // A 1500 ms wait lets the search finish well inside the 5000 ms timeouts below.
    AppWindow *window = searchPage(1500);
    auto *page = window->findChild<SearchAndBindViewController *>();
    // The wait is for the table to be visible and for all three simulated bands to be listed.
    // After that, the HUD's removal is awaited separately.
    if (!QTest::qWaitFor([page] { return page->wbTableView()->isVisible() && page->deviceList().size() == 3; }, 5000))
        qWarning("the search list did not fill");
    if (!QTest::qWaitFor([] { return ProgressHUD::current() == nullptr; }, 5000))
        qWarning("the waiting HUD did not go");
    return window;
}

PACELET_SCREEN("device-list")
{
    // The store is reset first, so the list holds only these three records.
    WatchDataManager::resetForTesting();
    // Each record has the same id, group, firmware and battery of 80. Only the MAC and the model
    // differ.
    const auto record = [](const char *mac, const char *model) {
        return QVariantMap{{"DeviceId", "9"}, {"Mac", mac}, {"DeviceGroup", "1"}, {"FirmVer", "12"}, {"CurrentBattery", 80}, {"DeviceModel", model}};
    };
    WatchDataManager &store = WatchDataManager::sharedInstanse();
    store.insertDeviceInfo(record("f4a1b2c3d4e5", "VT9"));
    store.insertDeviceInfo(record("f4a1b2c3d4f2", "VR2"));
    store.insertDeviceInfo(record("f4a1b2c3d4f3", "VT4"));
    // The last watch is the first record's MAC in upper case, while the records hold it in lower
    // case.
    UserDefaults::standardUserDefaults().setObject(QStringLiteral("F4A1B2C3D4E5"), PreferenceKeys::LastWatch);

    return onMyTab(new DeviceListViewController);
}
