// The transit card page of a VT9 band whose card was opened earlier and
// holds 123.45 yuan, against the band, the card platform and the service
// host in this process; and the same page with the amount panel open.
#include "tools/screens/ScreenRegistry.h"

#include "app/PreferenceKeys.h"
#include "platform/ble/SimBleBackend.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "sim/band/SimBand.h"
#include "sim/blehost/SimBleHost.h"
#include "sim/cardplatform/CardPlatformSim.h"
#include "sim/cardplatform/business/SimCardBusiness.h"
#include "tools/screens/ShownWindow.h"
#include "transit/TransitCardFlow.h"
#include "transit/WBApduHandler.h"
#include "transit/pages/MyTrafficCardViewController.h"
#include "transit/pages/WBRechargeView.h"
#include "watchlink/BleCentral.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QUuid>

namespace {

constexpr int kWaitMs = 15000;
const char *const kSeidHex = "1234567890abcdef";

// The peers live as long as the process, so that the card client's session
// stays with one platform: the band on a local socket, the card platform with
// its configuration in a temporary folder.
struct CardPeers : QObject
{
    CardPeers()
    {
        host = new SimBleHost(this);
        SimBand::Config config;
        config.secureElement.issued = true;
        config.secureElement.balance = 12345;
        host->addPeripheral(new SimBand(config, host));
        host->listen(QStringLiteral("pacelet-screens-") + QUuid::createUuid().toString(QUuid::Id128));
        mac = config.mac;

        platform.listen();
        const QString folder = QDir::temp().filePath(QStringLiteral("pacelet-screens-card-") + QUuid::createUuid().toString(QUuid::Id128));
        QDir().mkpath(folder);
        platform.writeConfig(folder.toStdString());
        qputenv("PACELET_CARDCLIENT_CONFIGFILE", QDir(folder).filePath(CardPlatformMaterial::kConfigFileName).toUtf8());
        qputenv("PACELET_CARDCLIENT_KEYFILE", QDir(folder).filePath(CardPlatformMaterial::kKeyFileName).toUtf8());
        // The card was opened on an earlier visit.
        auto state = platform.lockState();
        SimCardBusiness &business = SimCardBusiness::of(platform);
        auto &main = business.orders.applyIssue(kSeidHex, 0, 0, 1, {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF},
                                                "Z315", business.now());
        SimCardOrders::settle(main, main.businessOrders.front(), SimCardOrders::kSucceeded);
    }

    // A fresh central of the screen over the band, which the user has bound.
    void linkTheApp() const
    {
        const QString name = host->serverName();
        BleBackend::setFactory([name] { return std::make_unique<SimBleBackend>(name); });
        BleCentral::resetForTesting();
        UserDefaults::standardUserDefaults().setObject(mac, PreferenceKeys::LastWatch);
    }

    static CardPeers &shared()
    {
        static CardPeers *peers = new CardPeers;
        return *peers;
    }

    SimBleHost *host;
    QString mac;
    CardPlatformSim platform;
};

MyTrafficCardViewController *shownCard(AppWindow *&window)
{
    window = new AppWindow;
    CardPeers::shared().linkTheApp();
    WBApduHandler::sharedInstance()->setWaits({5000, 5000, 0});
    auto *page = new MyTrafficCardViewController;
    auto *nav = new NavigationController(new ViewController);
    window->setRootViewController(nav);
    showUntilAppeared(window);
    // As in the app, the central is up before the page opens.
    if (!QTest::qWaitFor([] { return BleCentral::sharedInstanse().blepoweron(); }, kWaitMs))
        qWarning("the central did not power up");
    nav->pushViewController(page, false);
    if (!QTest::qWaitFor([page] { return page->flow()->mcardStatus() == TransitCardFlow::TransitCardStatusOpened
                                          && page->cardIDLabel()->text() != QStringLiteral("卡面号 ------"); },
                         kWaitMs))
        qWarning("the card did not show");
    QTest::qWait(ProgressHUD::kFadeMs * 2);
    return page;
}

} // namespace

PACELET_SCREEN("transit-card")
{
    AppWindow *window = nullptr;
    shownCard(window);
    window->show();
    QApplication::processEvents();
    return window;
}

PACELET_SCREEN("transit-recharge-panel")
{
    AppWindow *window = nullptr;
    MyTrafficCardViewController *page = shownCard(window);
    page->handleBtnRecharge(MyTrafficCardViewController::TransitButtonRecharge);
    QApplication::processEvents();
    if (WBRechargeView *panel = page->recharegeView())
        panel->chooseAmountAtIndex(0);
    window->show();
    QApplication::processEvents();
    return window;
}
