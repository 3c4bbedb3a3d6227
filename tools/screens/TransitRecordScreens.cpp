// The transit card's record page over the simulated band's card and the card
// platform in process: the user's recharge orders in their states, and the
// trade records read from the card; the two sample pages no control opens.
#include "tools/screens/ScreenRegistry.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "cardclient/FMNfcosClientManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "sim/band/SimBand.h"
#include "sim/blehost/DirectBleBackend.h"
#include "sim/cardplatform/CardPlatformSim.h"
#include "sim/cardplatform/business/SimCardBusiness.h"
#include "tools/screens/ShownWindow.h"
#include "transit/TransitCardClient.h"
#include "transit/WBApduHandler.h"
#include "transit/pages/TrafficRechargeRecordController.h"
#include "transit/pages/TrafficRechargeViewController.h"
#include "transit/pages/TrafficTradeQueryController.h"
#include "watchlink/BleCentral.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each wait below gives up after this long and only warns, so a screen is still drawn with
// whatever has arrived by then.
constexpr int kWaitMs = 10000;
// Used both as the SEID of the seeded orders and as the page's recharge SEID, so the page's query
// is for the orders seeded here.
const std::string kSeid = "1234567890abcdef";

// The band and the platform of one screen, kept by its window.
struct CardPeers : QObject
{
    // Built from issuedBand, so the band's secure element starts issued, with a balance of 12345.
    SimBand band{issuedBand()};
    CardPlatformSim platform;
    // The platform writes its configuration and key files here; the folder goes when the peers are
    // destroyed.
    QTemporaryDir dir;
    // Set by the CardConnect observer once the band has linked; startPeers waits on it.
    bool linked = false;

    static SimBand::Config issuedBand()
    {
        SimBand::Config config;
        config.secureElement.issued = true;
        config.secureElement.balance = 12345;
        return config;
    }

    // Undoes what startPeers set: the card client loses its APDU handler, the central and the
    // backend factory are reset, the platform stops and the password variable is unset, so the
    // next screen in the process starts without this band.
    ~CardPeers() override
    {
        TransitCardClient::shared().facade().setApduHandler(nullptr);
        BleCentral::resetForTesting();
        BleBackend::setFactory({});
        platform.stop();
        qunsetenv("PACELET_TRANSIT_ACCOUNTPASSWORD");
    }
};

// Links the band under the transit-card reason and points the card client
// at the platform; the orders belong to the band card's SEID.
CardPeers *startPeers(QObject *owner)
{
    // The owner is the screen's window, so the peers and their teardown go when the renderer
    // deletes that window.
    auto *peers = new CardPeers;
    peers->setParent(owner);
    peers->platform.listen();
    // The card client is then pointed at the two files the platform has just written into that
    // folder.
    peers->platform.writeConfig(peers->dir.path().toStdString());
    const std::string dir = peers->dir.path().toStdString();
    TransitCardClient::shared().facade().setConfigurationFiles(dir + "/" + CardPlatformMaterial::kConfigFileName,
                                                               dir + "/" + CardPlatformMaterial::kKeyFileName);
    qputenv("PACELET_TRANSIT_ACCOUNTPASSWORD", "b4028df5e3c5793f1468c22ad96ffba6");
    SimPeripheral *peripheral = &peers->band;
    // The factory captures a pointer into the peers; the destructor clears it, so no later central
    // is made over a destroyed band.
    BleBackend::setFactory([peripheral] { return std::make_unique<DirectBleBackend>(QList<SimPeripheral *>{peripheral}); });
    // Marks this band, by its MAC, as the one the user has bound.
    UserDefaults::standardUserDefaults().setObject(peers->band.config().mac, PreferenceKeys::LastWatch);
    // Observed before the link is taken, so that a connect reported at once still sets linked.
    NotificationCenter::defaultCenter().addObserver(peers, NotificationNames::CardConnect,
                                                    [peers](const Notification &) { peers->linked = true; });
    // Reset so that the shared central is made anew from the factory just set.
    BleCentral::resetForTesting();
    BleCentral &central = BleCentral::sharedInstanse();
    if (!QTest::qWaitFor([&] { return central.blepoweron(); }, kWaitMs))
        qWarning("no Bluetooth power");
    // A Busy claim is only warned about; the wait on linked then runs until its limit.
    if (central.takeLink(ConnectReasonTransitCard, peers) == BleCentral::Claim::Busy)
        qWarning("%s", qPrintable(BleCentral::kBusyText));
    if (!QTest::qWaitFor([peers] { return peers->linked; }, kWaitMs))
        qWarning("the band did not link");
    // The card client gets the APDU handler only after the band has linked.
    TransitCardClient::shared().facade().setApduHandler(WBApduHandler::sharedInstance());
    return peers;
}

// Adds one pay order for kSeid, then sets every part of it to state and the first business order's
// invoice status to invoiceStatus.
void addOrder(CardPeers *peers, uint32_t amountFen, uint8_t state, uint8_t invoiceStatus)
{
    // Held until the function returns, across the order's creation and both edits.
    auto lock = peers->platform.lockState();
    SimCardBusiness &business = SimCardBusiness::of(peers->platform);
    SimCardOrders::MainOrder &main = business.orders.applyPay(kSeid, amountFen, SimCardOrders::kBankCardChannel, 1,
                                                              "3101000012345678", 0, business.now());
    SimCardOrders::setAll(main, state);
    main.businessOrders.at(0).invoiceStatus = invoiceStatus;
}

// Builds the record page in the mode given by flag and returns its window once rows are shown and
// the progress display has faded.
AppWindow *recordPage(qint64 flag, const std::function<void(CardPeers *)> &seed)
{
    auto *window = new AppWindow;
    CardPeers *peers = startPeers(window);
    // Seeding runs after the link and before the page exists, so the page's first reads find the
    // data.
    seed(peers);
    auto *page = new TrafficRechargeRecordController;
    page->setFlag(flag);
    page->setRechargeSeidString(QString::fromStdString(kSeid));
    page->setBalance(123.45f);
    window->setRootViewController(new NavigationController(page));
    showUntilAppeared(window);
    // Waits until the page's steps have stopped running and the first section has at least one
    // row.
    if (!QTest::qWaitFor([page] { return !page->steps()->isRunning() && page->talbeView()->numberOfRows(0) > 0; }, kWaitMs))
        qWarning("the rows did not arrive");
    // The progress display is dismissed and given twice its fade time, so it has gone when the
    // picture is taken.
    ProgressHUD::dismiss();
    QTest::qWait(ProgressHUD::kFadeMs * 2);
    window->show();
    QApplication::processEvents();
    return window;
}

} // namespace

PACELET_SCREEN("transit-orders")
{
    return recordPage(TrafficRechargeRecordController::TransitRecordPageOrders, [](CardPeers *peers) {
        // Six orders, each with a different state; only the 5000 one has invoice status 1.
        addOrder(peers, 10000, SimCardOrders::kSucceeded, 0);
        addOrder(peers, 5000, SimCardOrders::kSucceeded, 1);
        addOrder(peers, 2000, SimCardOrders::kPaid, 0);
        addOrder(peers, 3000, SimCardOrders::kFailed, 0);
        addOrder(peers, 1000, SimCardOrders::kUnknown, 0);
        addOrder(peers, 20000, SimCardOrders::kRefunded, 0);
    });
}

PACELET_SCREEN("transit-trade-records")
{
    return recordPage(TrafficRechargeRecordController::TransitRecordPageCardRecords, [](CardPeers *peers) {
        // A 16-byte record of zeros whose first byte is set and whose five bytes from offset 10
        // hold the packed date and time.
        QByteArray trade(16, '\0');
        trade[0] = char(0x03);
        trade.replace(10, 5, SimSecureElement::packDateTime(QByteArray::fromHex("20261212083000")));
        // Both record files are written into the band's own secure element, which the page reads
        // over the link.
        peers->band.secureElement().setRecords0007({trade});
        peers->band.secureElement().setRecords0018({
            QByteArray::fromHex("0005003039000027100200000000000020261212083000"),
            QByteArray::fromHex("0004000929000001900100000900000020261211181500"),
            QByteArray::fromHex("00030009B9000003E80300000900000020261211082000"),
            QByteArray::fromHex("0002000DA1000000C80800000900000020261210213000"),
            QByteArray::fromHex("0001000E69000013880200000000000020261209120000"),
        });
    });
}

namespace {

// A page no control opens, on its own stack.
AppWindow *samplePage(ViewController *page)
{
    // Unlike recordPage, no peers are started and no data is waited for: only the page's
    // appearance.
    auto *window = new AppWindow;
    window->setRootViewController(new NavigationController(page));
    showUntilAppeared(window);
    return window;
}

} // namespace

PACELET_SCREEN("transit-trade-query") { return samplePage(new TrafficTradeQueryController); }

PACELET_SCREEN("transit-recharge-sample")
{
    auto *page = new TrafficRechargeViewController;
    AppWindow *window = samplePage(page);
    // Chosen after the page has appeared, so the picture shows the third amount selected.
    page->chooseAmountAtIndex(2);
    return window;
}
