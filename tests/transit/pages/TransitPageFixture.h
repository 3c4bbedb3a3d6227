#pragma once

#include "platform/services/SimulatedPaymentPlugin.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBarController.h"
#include "sim/cardplatform/CardPlatformSim.h"
#include "sim/cardplatform/SimCardControl.h"
#include "sim/cardplatform/business/SimCardBusiness.h"
#include "transit/CardWorker.h"
#include "transit/TransitCardClient.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/ToastsOnScreen.h"
#include "tests/watchlink/BandFixture.h"
#include "platform/ui/Button.h"
#include "transit/TransitCardFlow.h"
#include "transit/TransitCardTools.h"
#include "transit/pages/WBRechargeView.h"
#include "transit/WBApduHandler.h"
#include "transit/pages/MyTrafficCardViewController.h"

#include <QLabel>
#include <QTest>
#include <QTemporaryDir>

// The card page in a shown window against the band with its secure element,
// the card platform with its control connection, the service host and the
// simulated payment plugin, all in this process. Waits are short.
class TransitPageFixture : public ServiceHostTest
{
protected:
    static const CardPlatformMaterial &material()
    {
        static const CardPlatformMaterial made = CardPlatformMaterial::generate();
        return made;
    }

    static SimBand::Config bandConfig(bool issued = false, qint64 balance = 0)
    {
        SimBand::Config config;
        config.secureElement.issued = issued;
        config.secureElement.balance = balance;
        // The card checks each load under the platform's own key.
        const std::vector<uint8_t> &key = material().loadKey;
        config.secureElement.loadKey = QByteArray(reinterpret_cast<const char *>(key.data()), qsizetype(key.size()));
        return config;
    }

    void SetUp() override
    {
        ServiceHostTest::SetUp();
        ASSERT_TRUE(platform.listen());
        ASSERT_TRUE(platform.writeConfig(dir.path().toStdString()));
        ASSERT_TRUE(control.listen());
        qputenv("PACELET_CARDCLIENT_CONFIGFILE", dir.filePath(CardPlatformMaterial::kConfigFileName).toUtf8());
        qputenv("PACELET_CARDCLIENT_KEYFILE", dir.filePath(CardPlatformMaterial::kKeyFileName).toUtf8());
        qputenv("PACELET_PAYMENT_SIMCONTROL", QByteArray::fromStdString(control.address()));
        qputenv("PACELET_TRANSIT_SERVICENUMBER", "400-100-2000");
        auto plugin = std::make_unique<SimulatedPaymentPlugin>();
        payment = plugin.get();
        PaymentPlugin::setShared(std::move(plugin));
        WBApduHandler::sharedInstance()->setWaits({3000, 3000, 0});
        nav = new NavigationController(new ViewController);
        tabs = new TabBarController;
        tabs->setViewControllers({nav});
        window->setRootViewController(tabs);
        ASSERT_TRUE(showUntilAppeared(window));
    }

    void TearDown() override
    {
        for (const char *name : {"PACELET_CARDCLIENT_CONFIGFILE", "PACELET_CARDCLIENT_KEYFILE",
                                 "PACELET_PAYMENT_SIMCONTROL", "PACELET_TRANSIT_SERVICENUMBER"})
            qunsetenv(name);
        delete window;
        // A block already running goes on without its page: let it end
        // before its peers and the process's singletons go.
        EXPECT_TRUE(TestEnvironment::waitUntil([] { return CardWorker::sharedInstance().isIdle(); }));
        band.reset();
        control.stop();
        platform.stop();
        TransitCardClient::shared().resetSession();
        TransitCardClient::shared().setReplyTimeoutForTesting(TransitCardClient::kDefaultReplyTimeoutMs);
        ServiceHostTest::TearDown();
    }

    // Starts the band and opens the card page as the My tab does.
    MyTrafficCardViewController *open(SimBand::Config config = bandConfig())
    {
        band = std::make_unique<BandFixture>(config);
        band->bindTo(config.mac);
        band->powerUp();
        page = new MyTrafficCardViewController;
        nav->pushViewController(page, false);
        TestEnvironment::processEvents();
        return page;
    }

    bool waitForToast(const QString &text, int timeoutMs = 20000)
    {
        return TestEnvironment::waitUntil([&] { return ToastsOnScreen::texts(window).contains(text); }, timeoutMs);
    }
    bool waitForHud(ProgressHUD::Mode mode, const QString &text, int timeoutMs = 20000)
    {
        QString last;
        const bool shown = TestEnvironment::waitUntil(
            [&] {
                ProgressHUD *hud = ProgressHUD::forWindow(window);
                if (hud)
                    last = hud->status();
                return hud && hud->mode() == mode && hud->status() == text;
            },
            timeoutMs);
        EXPECT_TRUE(shown) << "the HUD showed " << last.toStdString();
        return shown;
    }
    QString balanceText() const { return page->balanceLabel()->text(); }
    bool waitForBalance(const QString &shown)
    {
        return TestEnvironment::waitUntil([&] {
            return page && page->balanceLabel()->text().contains(shown.chopped(1) + QStringLiteral("</span>"));
        });
    }
    // Waits for the status query to end on the page.
    bool waitForStatus(qint64 status)
    {
        return TestEnvironment::waitUntil([&] { return page && page->flow()->mcardStatus() == status; });
    }
    // The facade's signed-in platform state, read under its lock.
    void business(const std::function<void(SimCardBusiness &)> &look)
    {
        auto state = platform.lockState();
        look(SimCardBusiness::of(platform));
    }
    AlertView *shownAlert() const { return window->findChild<AlertView *>(); }

    static constexpr const char *kSeidHex = "1234567890abcdef";

    // Opens the page on an unopened card, opens the card through the fee
    // notice, then gives it `fen` and shows that balance.
    void openedCard(qint64 fen = 0)
    {
        open();
        ASSERT_NO_FATAL_FAILURE(openCardThroughFeeNotice());
        band->band->secureElement().config().balance = fen;
        page->flow()->excuteWithCode(TransitCardFlow::TransitStepRefreshBalance);
        ASSERT_TRUE(waitForBalance(TransitCardTools::balanceText(TransitCardTools::yuanOf(fen))));
        ToastsOnScreen::clear(window);
    }
    // On the page of an unopened card: the fee notice accepted, the card
    // opened and its balance shown.
    void openCardThroughFeeNotice()
    {
        ASSERT_TRUE(waitForToast(QStringLiteral("您的卡未激活")));
        QTest::mouseClick(page->buttonActivate(), Qt::LeftButton);
        ASSERT_NE(shownAlert(), nullptr);
        shownAlert()->dismissWithClickedButtonIndex(1);
        ASSERT_TRUE(waitForHud(ProgressHUD::Success, QStringLiteral("开卡成功")));
        ASSERT_TRUE(waitForBalance(QStringLiteral("0.00元")));
    }
    // The amount panel with the `index`th amount picked.
    WBRechargeView *panelWithAmount(int index)
    {
        if (!page->recharegeView())
            QTest::mouseClick(page->roundButton(MyTrafficCardViewController::TransitButtonRecharge), Qt::LeftButton);
        WBRechargeView *panel = page->recharegeView();
        EXPECT_NE(panel, nullptr);
        if (panel)
            panel->chooseAmountAtIndex(index);
        return panel;
    }
    // Picks the amount and presses "立即充值".
    void rechargeNow(int index)
    {
        ToastsOnScreen::clear(window);
        if (WBRechargeView *panel = panelWithAmount(index))
            QTest::mouseClick(panel->buttonRecharge(), Qt::LeftButton);
    }
    // A paid recharge order of `yuan` that was never loaded.
    void paidRecharge(uint32_t yuan)
    {
        business([&](SimCardBusiness &b) {
            auto &main = b.orders.applyPay(kSeidHex, yuan * 100, 3, 1, "3101000012345678", 0, b.now());
            b.markPaid(main.payOrders.at(0).thirdPayInfo);
        });
    }
    // The card's recharge orders on the platform in one state.
    size_t rechargeOrders(uint8_t state)
    {
        size_t count = 0;
        business([&](SimCardBusiness &b) { count = b.orders.businessOrders(kSeidHex, state, 1, 1).size(); });
        return count;
    }
    qint64 cardFen() const { return band->band->secureElement().balance(); }
    // The card's recharge orders that still wait for a pass: paid, failed or of unknown state.
    size_t unsettledRecharges()
    {
        return rechargeOrders(SimCardOrders::kPaid) + rechargeOrders(SimCardOrders::kFailed)
               + rechargeOrders(SimCardOrders::kUnknown);
    }
    // The card platform goes as the card gets the first APDU that begins
    // with `head` (hexadecimal): it stops answering, or its links are cut.
    void platformGoesAt(const QByteArray &head, bool silent)
    {
        platformGone = false;
        band->band->config().onCardCommand = [this, head, silent](const QByteArray &apdu) {
            if (platformGone || !apdu.toHex().startsWith(head))
                return;
            platformGone = true;
            if (!silent)
                return platform.dropConnections();
            SimCardFaults faults;
            faults.silent = true;
            platform.setFaults(faults);
        };
    }
    // The platform is back, answering everything.
    void platformBack()
    {
        band->band->config().onCardCommand = nullptr;
        platform.setFaults(SimCardFaults());
    }
    // The app leaves the card page and opens it again.
    void reopen()
    {
        page->PopViewController();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !page; }));
        page = new MyTrafficCardViewController;
        nav->pushViewController(page, false);
    }

    QTemporaryDir dir;
    CardPlatformSim platform{material()};
    SimCardControl control{platform};
    SimulatedPaymentPlugin *payment = nullptr;
    std::unique_ptr<BandFixture> band;
    AppWindow *window = new AppWindow;
    TabBarController *tabs = nullptr;
    NavigationController *nav = nullptr;
    QPointer<MyTrafficCardViewController> page;
    bool platformGone = false;
};
