#include "tests/transit/pages/TransitPageFixture.h"

#include "app/NotificationNames.h"
#include "app/UserSession.h"
#include "platform/core/ManualTime.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ble/SimBleBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "service/ServiceRequest.h"
#include "transit/TransitReply.h"
#include "transit/pages/TransitCardHeader.h"
#include "tests/account/pages/TableTaps.h"
#include "tests/support/FingerDrag.h"
#include "transit/pages/RechargeRecordCell.h"
#include "transit/pages/TrafficRechargeRecordController.h"
#include "transit/pages/WBRechargeView.h"
#include "watchlink/BleCentral.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/FirmwareImageFile.h"
#include "watchlink/FirmwareTransferExchange.h"
#include "sim/servicehost/SimFirmwareState.h"
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"

#include <QLabel>
#include <QLocalServer>
#include <QPushButton>
#include <QTest>
#include <QUuid>

namespace {

class TrafficCard : public TransitPageFixture
{
};

const SimCardOrders::Bytes kSeid = {0x12, 0x34, 0x56, 0x78, 0x90, 0xab, 0xcd, 0xef};

void tap(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    TestEnvironment::processEvents();
}

} // namespace

// Without the card client's module the card page says so as it says any
// failure of the card client, keeps saying it, and offers nothing that
// needs the card client; once the module is found the next query runs.
TEST_F(TrafficCard, ACardClientThatCannotBeLoadedKeepsItsErrorAndOffersNothing)
{
    TransitCardClient::setPathsForTesting({QStringLiteral("/nonexistent/libpacelet_cardclient_module.so")});
    ManualTime time;
    open();
    const QString shown = QStringLiteral("异常id0") + QString::fromUtf8(TransitCardClient::kUnavailable);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        ProgressHUD *hud = ProgressHUD::forWindow(window);
        return hud && hud->isVisible() && hud->status() == shown;
    }));
    EXPECT_EQ(page->flow()->mcardStatus(), TransitCardFlow::StatusUnknown);
    time.advance(ProgressHUD::displayDurationMs(shown) + 1000);
    TestEnvironment::processEvents();
    ProgressHUD *hud = ProgressHUD::forWindow(window);
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->isVisible() && !hud->isDismissing()) << "the error stays";
    EXPECT_EQ(hud->status(), shown);
    EXPECT_FALSE(page->buttonActivate()->isVisible());
    EXPECT_FALSE(balanceText().contains(TransitCardHeader::kReadingText)) << "nothing is being read";
    ToastsOnScreen::clear(window);
    tap(page->roundButton(MyTrafficCardViewController::TransitButtonRecharge));
    tap(page->roundButton(MyTrafficCardViewController::TransitButtonRechargeQuery));
    EXPECT_EQ(ToastsOnScreen::texts(window), QStringList());
    EXPECT_FALSE(page->recharegeView());
    EXPECT_EQ(nav->topViewController(), page);

    TransitCardClient::setPathsForTesting({});
    page->flow()->queryStatus();
    EXPECT_TRUE(waitForToast(QStringLiteral("您的卡未激活")));
    EXPECT_EQ(page->flow()->mcardStatus(), TransitCardFlow::TransitCardStatusNotOpened);
    EXPECT_TRUE(page->buttonActivate()->isVisible());
    EXPECT_TRUE(page->roundButton(MyTrafficCardViewController::TransitButtonRecharge)->isEnabled());
}

TEST_F(TrafficCard, AnUnopenedCardIsLinkedSignedInAndAnswersItsButtons)
{
    open();
    // Before the status query the buttons know no status: neither opens anything.
    EXPECT_EQ(page->flow()->mcardStatus(), TransitCardFlow::StatusUnknown);

    ASSERT_TRUE(waitForToast(QStringLiteral("您的卡未激活")));
    EXPECT_EQ(nav->navigationBar()->titleText(), "我的交通卡(已连接)");
    EXPECT_EQ(page->flow()->mcardStatus(), TransitCardFlow::TransitCardStatusNotOpened);
    EXPECT_EQ(page->flow()->savedSeidString(), "1234567890abcdef");
    EXPECT_TRUE(page->buttonActivate()->isVisible());
    // The platform registered the card's SEID as its user.
    business([](SimCardBusiness &b) { EXPECT_TRUE(b.users.find("1234567890abcdef").has_value()); });

    ToastsOnScreen::clear(window);
    tap(page->roundButton(MyTrafficCardViewController::TransitButtonRecharge));
    EXPECT_TRUE(waitForToast(QStringLiteral("卡片未激活请先激活")));
    EXPECT_FALSE(page->recharegeView());

    // The fee notice names the service number; its cancel button starts nothing.
    tap(page->buttonActivate());
    EXPECT_TRUE(waitForToast(QStringLiteral("卡片未激活")));
    AlertView *notice = shownAlert();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->title(), "注意");
    EXPECT_TRUE(notice->message().endsWith("也可以与我们客服(400-100-2000)联系."));
    notice->dismissWithClickedButtonIndex(0);
    TestEnvironment::processEvents();
    EXPECT_EQ(page->flow()->mcardStatus(), TransitCardFlow::TransitCardStatusNotOpened);
}

TEST_F(TrafficCard, OpeningTheCardShowsItsNumberAndBalanceAndTellsTheHost)
{
    open();
    ASSERT_TRUE(waitForStatus(TransitCardFlow::TransitCardStatusNotOpened));
    ASSERT_TRUE(waitForToast(QStringLiteral("您的卡未激活")));
    tap(page->buttonActivate());
    ASSERT_NE(shownAlert(), nullptr);
    shownAlert()->dismissWithClickedButtonIndex(1);

    ASSERT_TRUE(waitForHud(ProgressHUD::Success, QStringLiteral("开卡成功")));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->cardIDLabel()->text() != "卡面号 ------"; }));
    EXPECT_TRUE(page->cardIDLabel()->text().startsWith("卡面号 "));
    EXPECT_TRUE(waitForBalance(QStringLiteral("0.00元")));
    EXPECT_EQ(page->flow()->mcardStatus(), TransitCardFlow::TransitCardStatusOpened);
    EXPECT_FALSE(page->buttonActivate()->isVisible());
    EXPECT_TRUE(band->band->secureElement().issued());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !host.state().openedCards.isEmpty(); }));
    EXPECT_EQ(host.state().openedCards.first().second, "1234567890abcdef");
    EXPECT_EQ(host.state().openedCards.first().first, bandConfig().mac);

    ToastsOnScreen::clear(window);
    tap(page->buttonActivate());
    EXPECT_TRUE(waitForToast(QStringLiteral("您的卡已经开通")));
}

// The activation code is the user's who asked for it: when it comes after
// their logout it goes to no band, and the host is told of no opening.
TEST_F(TrafficCard, AnActivationCodeThatComesAfterTheLogoutGoesToNoBand)
{
    SimReply::Responder code;
    host.preload(QStringLiteral("traffic.do"), QStringLiteral("newissuerecordnormal"),
                 SimReply::later([&](SimReply::Responder r) { code = std::move(r); }));
    open();
    ASSERT_TRUE(waitForToast(QStringLiteral("您的卡未激活")));
    tap(page->buttonActivate());
    ASSERT_NE(shownAlert(), nullptr);
    shownAlert()->dismissWithClickedButtonIndex(1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(code); }));

    UserSession::shared().end();
    const SimRequest asked = host.requestsTo(QStringLiteral("traffic.do"), QStringLiteral("newissuerecordnormal")).last();
    EXPECT_TRUE(code(host.handler(QStringLiteral("traffic.do"), QStringLiteral("newissuerecordnormal"))(asked)));
    await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("noop")));
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return CardWorker::sharedInstance().isIdle(); }));
    TestEnvironment::processEvents();
    EXPECT_FALSE(band->band->secureElement().issued());
    EXPECT_TRUE(host.requestsTo(QStringLiteral("traffic.do"), QStringLiteral("issuesucess")).isEmpty());
}

// The opening's two requests make something on the host: when the host
// takes one and its kept-alive connection closes unanswered, it arrives once,
// and the user reads what became of the opening.
TEST_F(TrafficCard, TheOpeningsRequestsReachTheHostOnceWhenTheirConnectionIsCut)
{
    SimConnectionOptions options;
    options.keepAlive = true;
    host.setConnectionOptions(options);
    open();
    ASSERT_TRUE(waitForToast(QStringLiteral("您的卡未激活")));
    const QString path = QStringLiteral("traffic.do");
    const QString askCode = QStringLiteral("newissuerecordnormal");
    const QString told = QStringLiteral("issuesucess");
    const auto openCard = [&] {
        // A connection kept alive by an earlier request: the network
        // layer's own resend is at its most eager on it.
        await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("noop")));
        tap(page->buttonActivate());
        ASSERT_NE(shownAlert(), nullptr);
        shownAlert()->dismissWithClickedButtonIndex(1);
    };

    host.setAfterHandling(askCode, ServiceHostSim::AfterHandling::CloseUnanswered);
    ASSERT_NO_FATAL_FAILURE(openCard());
    EXPECT_TRUE(waitForHud(ProgressHUD::Error, TransitReply::kAskFailedText));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->flow()->state() == TransitCardFlow::State::Idle; }));
    // Whatever the network layer would send again goes before the next request.
    await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("noop")));
    EXPECT_EQ(host.requestsTo(path, askCode).size(), 1);
    EXPECT_FALSE(band->band->secureElement().issued());

    host.setAfterHandling(askCode, ServiceHostSim::AfterHandling::Answer);
    host.setAfterHandling(told, ServiceHostSim::AfterHandling::CloseUnanswered);
    ASSERT_NO_FATAL_FAILURE(openCard());
    ASSERT_TRUE(waitForHud(ProgressHUD::Success, QStringLiteral("开卡成功")));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !host.requestsTo(path, told).isEmpty(); }));
    ASSERT_TRUE(waitForBalance(QStringLiteral("0.00元")));
    await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("noop")));
    EXPECT_EQ(host.requestsTo(path, askCode).size(), 2) << "one for each opening";
    EXPECT_EQ(host.requestsTo(path, told).size(), 1);
    EXPECT_TRUE(band->band->secureElement().issued());
}

// Without an activation code from the host the opening stops at its ask and
// says why: nothing is asked of the card platform and the card stays as it
// was; once the host answers, the opening goes through.
TEST_F(TrafficCard, AFailedActivationAskStopsTheOpeningAndSaysWhy)
{
    open();
    ASSERT_TRUE(waitForToast(QStringLiteral("您的卡未激活")));
    const struct
    {
        const char *label;
        SimReply reply;
        QString shown;
    } cases[] = {
        {"refused", SimReply::json({{QStringLiteral("RetCode"), 1}}), TransitReply::kRefusedText},
        {"cut", SimReply::closing(), TransitReply::kAskFailedText},
        // The network layer sends the ask once more after a 408; a second one
        // says the host never read it.
        {"408 twice", SimReply::json({{QStringLiteral("RetCode"), 0}}, 408), TransitReply::kNoConnectionText},
    };
    const auto issueOrders = [&] {
        size_t count = 0;
        business([&](SimCardBusiness &b) {
            count = b.orders.businessOrders(kSeidHex, SimCardOrders::kAnyState, 1, SimCardOrders::kIssue).size();
        });
        return count;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        host.preload(QStringLiteral("traffic.do"), QStringLiteral("newissuerecordnormal"), c.reply);
        tap(page->buttonActivate());
        ASSERT_NE(shownAlert(), nullptr);
        shownAlert()->dismissWithClickedButtonIndex(1);
        EXPECT_TRUE(waitForHud(ProgressHUD::Error, c.shown));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] {
            return page->flow()->state() == TransitCardFlow::State::Idle && CardWorker::sharedInstance().isIdle();
        }));
        EXPECT_EQ(issueOrders(), 0u);
        EXPECT_FALSE(band->band->secureElement().issued());
        EXPECT_EQ(page->flow()->mcardStatus(), TransitCardFlow::TransitCardStatusNotOpened);
    }
    host.clearPreloads();
    tap(page->buttonActivate());
    ASSERT_NE(shownAlert(), nullptr);
    shownAlert()->dismissWithClickedButtonIndex(1);
    EXPECT_TRUE(waitForHud(ProgressHUD::Success, QStringLiteral("开卡成功")));
    EXPECT_TRUE(band->band->secureElement().issued());
}

// An earlier opening was paid and failed at personalisation: its paid issue
// order needs no new code, so the opening finishes it while the activation
// ask fails; the card is issued once, under that one order.
struct FailedActivationAsk
{
    const char *name;
    std::function<SimReply()> reply;
};

class TrafficCardPaidOpening : public TransitPageFixture, public ::testing::WithParamInterface<FailedActivationAsk>
{
};

TEST_P(TrafficCardPaidOpening, IsFinishedWhileTheActivationAskFails)
{
    business([](SimCardBusiness &b) { b.orders.applyIssue(kSeidHex, 0, 3, 1, kSeid, "Z315", b.now()); });
    host.preload(QStringLiteral("traffic.do"), QStringLiteral("newissuerecordnormal"), GetParam().reply());
    open();
    ASSERT_TRUE(waitForToast(QStringLiteral("您的卡未激活")));
    tap(page->buttonActivate());
    ASSERT_NE(shownAlert(), nullptr);
    shownAlert()->dismissWithClickedButtonIndex(1);
    EXPECT_TRUE(waitForHud(ProgressHUD::Success, QStringLiteral("开卡成功")));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        return page->flow()->state() == TransitCardFlow::State::Idle && CardWorker::sharedInstance().isIdle();
    }));
    EXPECT_TRUE(band->band->secureElement().issued());
    EXPECT_EQ(page->flow()->mcardStatus(), TransitCardFlow::TransitCardStatusOpened);
    std::vector<uint8_t> states;
    business([&](SimCardBusiness &b) {
        for (const auto &[main, order] :
             b.orders.businessOrders(kSeidHex, SimCardOrders::kAnyState, 1, SimCardOrders::kIssue)) {
            (void)main;
            states.push_back(order->state);
        }
    });
    EXPECT_EQ(states, std::vector<uint8_t>{SimCardOrders::kSucceeded}) << "no second issue order";
    EXPECT_EQ(host.requestsTo(QStringLiteral("traffic.do"), QStringLiteral("newissuerecordnormal")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    TrafficCardPaidOpeningCases, TrafficCardPaidOpening,
    ::testing::Values(
        FailedActivationAsk{"Refused", [] { return SimReply::json({{QStringLiteral("RetCode"), 1}}); }},
        FailedActivationAsk{"Cut", [] { return SimReply::closing(); }},
        FailedActivationAsk{"AnswerWithoutCode", [] { return SimReply::json({{QStringLiteral("RetCode"), 0}}); }}),
    [](const ::testing::TestParamInfo<FailedActivationAsk> &info) { return std::string(info.param.name); });

// The opening's confirmation ("issuesucess") whose end is not known, because
// the host took it and lost the answer or never read it: after a restart,
// the next opening of the card page reads the host's record and sends the
// confirmation once more only where the record lacks it.
struct LostConfirmation
{
    const char *name;
    bool hostTookIt;
    std::function<void(ServiceHostSim &)> apply;
};

class TrafficCardLostConfirmation : public TransitPageFixture, public ::testing::WithParamInterface<LostConfirmation>
{
};

TEST_P(TrafficCardLostConfirmation, IsSettledAtTheNextOpeningOfTheCardPage)
{
    const LostConfirmation &c = GetParam();
    const QString path = QStringLiteral("traffic.do");
    const QString told = QStringLiteral("issuesucess");
    const QString record = QStringLiteral("issuerecord");
    c.apply(host);
    open();
    ASSERT_NO_FATAL_FAILURE(openCardThroughFeeNotice());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !host.requestsTo(path, told).isEmpty(); }));
    EXPECT_EQ(host.state().openedCards.size(), c.hostTookIt ? 1 : 0);

    // The restart: the page goes, the preferences are read again from their file.
    host.clearPreloads();
    host.setAfterHandling(told, ServiceHostSim::AfterHandling::Answer);
    nav->popViewControllerAnimated(false);
    TestEnvironment::processEvents();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !page && CardWorker::sharedInstance().isIdle(); }));
    UserDefaults::resetStandardUserDefaults();

    page = new MyTrafficCardViewController;
    nav->pushViewController(page, false);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo(path, record).size() == 1; }));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.state().openedCards.size() == 1; }));
    EXPECT_TRUE(waitForStatus(TransitCardFlow::TransitCardStatusOpened));
    await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("noop")));
    EXPECT_EQ(host.requestsTo(path, told).size(), c.hostTookIt ? 1 : 2) << "sent again only where the host lacks it";
    EXPECT_EQ(host.state().openedCards.first().second, QString::fromLatin1(kSeidHex));

    // Settled: the next opening of the page reads nothing more.
    nav->popViewControllerAnimated(false);
    TestEnvironment::processEvents();
    page = new MyTrafficCardViewController;
    nav->pushViewController(page, false);
    EXPECT_TRUE(waitForStatus(TransitCardFlow::TransitCardStatusOpened));
    await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("noop")));
    EXPECT_EQ(host.requestsTo(path, record).size(), 1);
    EXPECT_EQ(host.requestsTo(path, told).size(), c.hostTookIt ? 1 : 2);
    EXPECT_EQ(host.state().openedCards.size(), 1);
}

static void keptAlive(ServiceHostSim &host)
{
    SimConnectionOptions options = host.connectionOptions();
    options.keepAlive = true;
    host.setConnectionOptions(options);
}

INSTANTIATE_TEST_SUITE_P(
    TrafficCardLostConfirmationCases, TrafficCardLostConfirmation,
    ::testing::Values(
        LostConfirmation{"TakenThenCut", true,
                         [](ServiceHostSim &host) {
                             keptAlive(host);
                             host.setAfterHandling(QStringLiteral("issuesucess"),
                                                   ServiceHostSim::AfterHandling::CloseUnanswered);
                         }},
        LostConfirmation{"TakenThenBadGateway", true,
                         [](ServiceHostSim &host) {
                             host.setAfterHandling(QStringLiteral("issuesucess"),
                                                   ServiceHostSim::AfterHandling::BadGateway);
                         }},
        LostConfirmation{"CutBeforeTheHostReadIt", false,
                         [](ServiceHostSim &host) {
                             keptAlive(host);
                             host.preload(QStringLiteral("traffic.do"), QStringLiteral("issuesucess"),
                                          SimReply::closing());
                         }},
        LostConfirmation{"ServerErrorUnread", false,
                         [](ServiceHostSim &host) {
                             host.preload(QStringLiteral("traffic.do"), QStringLiteral("issuesucess"),
                                          SimReply::text("", 503));
                         }}),
    [](const ::testing::TestParamInfo<LostConfirmation> &info) { return std::string(info.param.name); });

// The reason an opening failed stays on the page after the HUD has gone,
// until the user acts.
TEST_F(TrafficCard, AFailedOpeningKeepsItsReasonOnThePageUntilTheUserActs)
{
    host.preload(QStringLiteral("traffic.do"), QStringLiteral("newissuerecordnormal"),
                 SimReply::json({{QStringLiteral("RetCode"), 1}}));
    open();
    ASSERT_TRUE(waitForToast(QStringLiteral("您的卡未激活")));
    tap(page->buttonActivate());
    ASSERT_NE(shownAlert(), nullptr);
    shownAlert()->dismissWithClickedButtonIndex(1);
    ASSERT_TRUE(waitForHud(ProgressHUD::Error, TransitReply::kRefusedText));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        ProgressHUD *hud = ProgressHUD::forWindow(window);
        return !hud || !hud->isVisible();
    })) << "the HUD goes as it always did";
    const auto reasonShown = [&] {
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text().contains(TransitReply::kRefusedText))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(reasonShown());

    // The user acts: the next opening starts, and the old reason goes.
    host.clearPreloads();
    tap(page->buttonActivate());
    EXPECT_FALSE(reasonShown());
    ASSERT_NE(shownAlert(), nullptr);
    shownAlert()->dismissWithClickedButtonIndex(1);
    EXPECT_TRUE(waitForHud(ProgressHUD::Success, QStringLiteral("开卡成功")));
    EXPECT_FALSE(reasonShown());
}

// While the page reads the card, its activate button and the card face say
// so (no "-----元" beside the button's words) and the button takes no tap,
// and an opened card's balance line says it is being read until its balance
// comes; an unopened card's button then offers the opening.
TEST_F(TrafficCard, ThePageSaysItIsReadingTheCardUntilItKnowsIt)
{
    {
        // The platform holds the status query's sign-in.
        auto slowPlatform = platform.lockState();
        open();
        ASSERT_TRUE(TestEnvironment::waitUntil(
            [&] { return page->flow()->state() == TransitCardFlow::State::QueryingStatus; }));
        EXPECT_TRUE(page->buttonActivate()->isVisible());
        EXPECT_EQ(page->buttonActivate()->text(), TransitCardHeader::kReadingText);
        EXPECT_FALSE(page->buttonActivate()->isEnabled());
        EXPECT_TRUE(balanceText().contains(TransitCardHeader::kReadingText)) << balanceText().toStdString();
        EXPECT_FALSE(balanceText().contains(QStringLiteral("-----"))) << balanceText().toStdString();
    }
    ASSERT_TRUE(waitForToast(QStringLiteral("您的卡未激活")));
    EXPECT_FALSE(balanceText().contains(TransitCardHeader::kReadingText)) << "an unopened card has no balance to read";
    EXPECT_EQ(page->buttonActivate()->text(), QStringLiteral("立即激活"));
    EXPECT_TRUE(page->buttonActivate()->isEnabled());
    ASSERT_NO_FATAL_FAILURE(openCardThroughFeeNotice());
    nav->popViewControllerAnimated(false);
    TestEnvironment::processEvents();

    page = new MyTrafficCardViewController;
    nav->pushViewController(page, false);
    // After the page's own: it sees what the page shows then.
    auto balanceWhileShowing = std::make_shared<QString>();
    QObject::connect(page->flow(), &TransitCardFlow::stateChanged, page,
                     [balanceWhileShowing, shown = page->balanceLabel()](TransitCardFlow::State state) {
                         if (state == TransitCardFlow::State::ShowingCard && balanceWhileShowing->isEmpty())
                             *balanceWhileShowing = shown->text();
                     });
    ASSERT_TRUE(waitForStatus(TransitCardFlow::TransitCardStatusOpened));
    EXPECT_TRUE(waitForBalance(QStringLiteral("0.00元")));
    EXPECT_TRUE(balanceWhileShowing->contains(TransitCardHeader::kReadingText)) << balanceWhileShowing->toStdString();
    EXPECT_FALSE(page->buttonActivate()->isVisible());
}

TEST_F(TrafficCard, ACardOpenedEarlierIsShownWithItsBalance)
{
    // The card opened on an earlier visit: the platform lists its issue order as succeeded.
    open();
    ASSERT_TRUE(waitForToast(QStringLiteral("您的卡未激活")));
    tap(page->buttonActivate());
    shownAlert()->dismissWithClickedButtonIndex(1);
    ASSERT_TRUE(waitForHud(ProgressHUD::Success, QStringLiteral("开卡成功")));
    ASSERT_TRUE(waitForBalance(QStringLiteral("0.00元")));
    nav->popViewControllerAnimated(false);
    TestEnvironment::processEvents();
    band->band->secureElement().config().balance = 12345;

    page = new MyTrafficCardViewController;
    nav->pushViewController(page, false);
    ASSERT_TRUE(waitForStatus(TransitCardFlow::TransitCardStatusOpened));
    EXPECT_TRUE(waitForBalance(QStringLiteral("123.45元")));
    EXPECT_FALSE(page->buttonActivate()->isVisible());

    // An opened card offers the top-up panel.
    tap(page->roundButton(MyTrafficCardViewController::TransitButtonRecharge));
    ASSERT_TRUE(page->recharegeView());
    EXPECT_EQ(page->recharegeView()->detailTitleArr().value(0), "上海公共交通卡股份有限公司");

    // The order list opens for this card.
    page->handleBtnRecharge(MyTrafficCardViewController::TransitButtonRechargeQuery);
    auto *records = qobject_cast<TrafficRechargeRecordController *>(nav->topViewController());
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records->rechargeSeidString(), kSeidHex);
}

TEST_F(TrafficCard, BluetoothSwitchedOffClosesThePage)
{
    open();
    ASSERT_TRUE(waitForToast(QStringLiteral("您的卡未激活")));
    band->host.setPoweredOn(false);
    EXPECT_TRUE(waitForToast(QStringLiteral("请打开蓝牙")));
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return nav->topViewController() != page; }));
}

namespace {

// A Bluetooth stack that takes the app's connection and never says whether
// it is on.
struct SilentBluetooth
{
    QLocalServer server;

    SilentBluetooth()
    {
        EXPECT_TRUE(server.listen(QStringLiteral("pacelet-silent-") + QUuid::createUuid().toString(QUuid::Id128)));
        BleBackend::setFactory([name = server.serverName()] { return std::make_unique<SimBleBackend>(name); });
    }
    ~SilentBluetooth() { BleBackend::setFactory({}); }
};

} // namespace

// Bluetooth has not said it is on: the page asks for the link as it loads,
// hears at once that Bluetooth is off and closes in the middle of its own
// opening. It closes after the opening, and the page it was opened from
// stays shown.
TEST_F(TrafficCard, APageThatClosesAsItOpensLeavesThePageBelowShown)
{
    SilentBluetooth bluetooth;
    ViewController *myTab = nav->topViewController();
    auto *opener = new QPushButton(QStringLiteral("我的交通卡"), myTab);
    opener->setGeometry(20, 200, 200, 44);
    opener->show();
    QPointer<MyTrafficCardViewController> card;
    QObject::connect(opener, &QPushButton::clicked, [&] {
        card = new MyTrafficCardViewController;
        nav->pushViewController(card, true);
    });
    FingerDrag::tap(opener, opener->rect().center());
    ASSERT_TRUE(waitForToast(QStringLiteral("请打开蓝牙")));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return card.isNull(); }));
    EXPECT_EQ(nav->viewControllers(), QList<ViewController *>{myTab});
    EXPECT_TRUE(myTab->isVisible());
    EXPECT_TRUE(myTab->isAppeared());
}

TEST_F(TrafficCard, APageOpenedWhileASyncHoldsTheLinkSaysTheBandIsBusyAndTakesNothing)
{
    const SimBand::Config config = bandConfig();
    band = std::make_unique<BandFixture>(config);
    band->bindTo(config.mac);
    band->powerUp();
    QObject home;
    ASSERT_EQ(band->central().takeLink(ConnectReasonSync, &home, BleCentral::Task::Sync), BleCentral::Claim::Taken);
    page = new MyTrafficCardViewController;
    nav->pushViewController(page, false);
    EXPECT_TRUE(waitForHud(ProgressHUD::Error, BleCentral::kBusyText));
    EXPECT_EQ(band->central().connectReason(), ConnectReasonSync);
    EXPECT_EQ(band->central().connectReasonOwner(), &home);
    EXPECT_EQ(band->central().busyTask(), BleCentral::Task::Sync);
}

// Opened while a firmware install runs on the sync's link, the card page is
// not refused: it says it waits, the install runs to its end, and the page
// connects to the card on a link of its own once the install's has closed.
TEST_F(TrafficCard, APageOpenedDuringAnInstallWaitsAndConnectsAfterIt)
{
    ManualTime time;
    constexpr int kPause = 1000; // the band asks each piece a second after the last came
    ASSERT_TRUE(FirmwareImageFile::write(QStringLiteral("VT9_13.bin"), SimFirmwareState::image(13, 3001)));
    UserDefaults::standardUserDefaults().setObject(QStringLiteral("13"), PreferenceKeys::Serverwatchversion);
    UserDefaults::standardUserDefaults().setObject(QStringLiteral("VT9"), PreferenceKeys::Serverwatchmodel);
    SimBand::Config config = bandConfig();
    config.firmwareVersion = 12;
    config.firmware.chunk = 500;
    config.firmware.requestDelayMs = kPause;
    band = std::make_unique<BandFixture>(config);
    band->bindTo(config.mac);
    band->band->setRecords({});
    band->powerUp();
    BleCentral &central = band->central();
    const auto pieces = [&] { return band->band->firmware().piecesReceived(); };
    QObject home;
    ASSERT_EQ(central.takeLink(ConnectReasonSync, &home, BleCentral::Task::Sync), BleCentral::Claim::Taken);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return central.syncFinished() && pieces() >= 1; }))
        << "the sync is over and the install runs";

    page = new MyTrafficCardViewController;
    nav->pushViewController(page, false);
    TestEnvironment::processEvents();
    EXPECT_EQ(nav->navigationBar()->titleText(), QStringLiteral("我的交通卡(等待固件更新)"));
    EXPECT_TRUE(central.isWaiting(page)) << "not refused";
    EXPECT_EQ(central.connectReasonOwner(), &home) << "the install keeps the link";

    for (int step = 0; band->band->config().firmwareVersion != 13; ++step) {
        ASSERT_LT(step, 10) << "the install stopped";
        const int before = pieces();
        time.advance(kPause);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return pieces() > before || band->band->config().firmwareVersion == 13; }))
            << "the install stopped after " << before << " pieces";
    }
    EXPECT_EQ(central.busyTask(), BleCentral::Task::Install) << "until the install's link closes";
    time.advance(FirmwareTransferExchange::DefaultDisconnectDelayMs);
    EXPECT_TRUE(waitForToast(QStringLiteral("您的卡未激活"))) << "the page reached the card";
    EXPECT_EQ(nav->navigationBar()->titleText(), QStringLiteral("我的交通卡(已连接)"));
    EXPECT_EQ(central.connectReasonOwner(), page.data());
    EXPECT_TRUE(band->band->complaints().isEmpty()) << band->band->complaints().join(' ').toStdString();
}

// Left after it was refused, the card page leaves the sync its link: the
// sync carries every record the band holds.
TEST_F(TrafficCard, APageLeftAfterASyncRefusedItLeavesTheSyncItsLink)
{
    SimBand::Config config = bandConfig();
    config.holdPackets = true; // the sync stops after its first packet until the page has gone
    // Several packets at any time of day: three whole days besides today's start.
    config.days = 4;
    band = std::make_unique<BandFixture>(config);
    band->bindTo(config.mac);
    band->powerUp();
    QObject home;
    BleCentral &central = band->central();
    ASSERT_EQ(central.takeLink(ConnectReasonSync, &home, BleCentral::Task::Sync), BleCentral::Claim::Taken);
    page = new MyTrafficCardViewController;
    nav->pushViewController(page, false);
    ASSERT_TRUE(waitForHud(ProgressHUD::Error, BleCentral::kBusyText));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band->band->packetHeld(); })) << "the sync runs";

    page->navigationItem()->leftBarButtonItems().first().action();
    TestEnvironment::processEvents();
    EXPECT_EQ(central.connectReasonOwner(), &home);
    EXPECT_FALSE(central.syncFinished()) << "the sync still runs as the page closes";
    EXPECT_TRUE(band->band->isConnected());
    band->band->releasePackets();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return central.syncFinished(); }, 10000)) << "the sync was not cut";
    EXPECT_GT(band->band->heldRecords().size(), 2 * config.recordsPerPacket);
    EXPECT_EQ(band->band->acknowledgedRecords(), band->band->heldRecords().size());
}

// The platform lists the card's issue orders in the order they were made;
// only the first one counts.
struct FirstIssueCase
{
    const char *name;
    uint8_t first;
    uint8_t later;
    qint64 status;
};

class TrafficCardFirstIssue : public TransitPageFixture, public ::testing::WithParamInterface<FirstIssueCase>
{
};

TEST_P(TrafficCardFirstIssue, DecidesTheStatus)
{
    const FirstIssueCase &c = GetParam();
    business([&](SimCardBusiness &b) {
        for (uint8_t state : {c.first, c.later})
            SimCardOrders::setAll(b.orders.applyIssue(kSeidHex, 0, 3, 1, kSeid, "Z315", b.now()), state);
    });
    open(bandConfig(true, 12345));
    ASSERT_TRUE(waitForStatus(c.status));
    if (c.status == TransitCardFlow::TransitCardStatusOpened) {
        EXPECT_TRUE(waitForBalance(QStringLiteral("123.45元")));
        EXPECT_FALSE(page->buttonActivate()->isVisible());
    } else {
        EXPECT_TRUE(waitForToast(QStringLiteral("您的卡未激活")));
        EXPECT_EQ(page->flow()->mcardStatus(), TransitCardFlow::TransitCardStatusNotOpened);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TrafficCardFirstIssueCases, TrafficCardFirstIssue,
    ::testing::Values(
        FirstIssueCase{"FirstSucceeded", SimCardOrders::kSucceeded, SimCardOrders::kFailed,
                       TransitCardFlow::TransitCardStatusOpened},
        FirstIssueCase{"FirstFailed", SimCardOrders::kFailed, SimCardOrders::kSucceeded,
                       TransitCardFlow::TransitCardStatusNotOpened},
        FirstIssueCase{"FirstPaid", SimCardOrders::kPaid, SimCardOrders::kSucceeded,
                       TransitCardFlow::TransitCardStatusNotOpened}),
    [](const ::testing::TestParamInfo<FirstIssueCase> &info) { return std::string(info.param.name); });

TEST_F(TrafficCard, ShowingTheCardReadsTheBalanceThenTheCardFaceOnce)
{
    business([](SimCardBusiness &b) {
        SimCardOrders::setAll(b.orders.applyIssue(kSeidHex, 0, 3, 1, kSeid, "Z315", b.now()), SimCardOrders::kSucceeded);
    });
    open(bandConfig(true, 0));
    ASSERT_TRUE(waitForBalance(QStringLiteral("0.00元")));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->cardIDLabel()->text() != "卡面号 ------"; }));
    const QString face = page->cardIDLabel()->text();
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return CardWorker::sharedInstance().isIdle(); }));

    // Step 101 reads the balance, then step 100 shows the face number again; then nothing follows.
    band->band->secureElement().config().balance = 12345;
    page->cardIDLabel()->setText(QStringLiteral("卡面号 ------"));
    page->flow()->excuteWithCode(TransitCardFlow::TransitStepBalanceThenCard);
    EXPECT_TRUE(waitForBalance(QStringLiteral("123.45元")));
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return page->cardIDLabel()->text() == face; }));
    EXPECT_TRUE(TestEnvironment::waitUntil([] { return CardWorker::sharedInstance().isIdle(); }));
}

// The user leaves the order list while the card carries out a paid order's
// load: the card page shows, and checks the next top-up against, the
// balance the card has after it.
TEST_F(TrafficCard, LeavingTheOrderListDuringALoadShowsTheBalanceAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(openedCard(10000));
    paidRecharge(100);
    tap(page->roundButton(MyTrafficCardViewController::TransitButtonRechargeQuery));
    QPointer<TrafficRechargeRecordController> records =
        qobject_cast<TrafficRechargeRecordController *>(nav->topViewController());
    ASSERT_NE(records, nullptr);
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return !records->steps()->isRunning() && records->talbeView()->numberOfRows(0) == 1; }));

    bool left = false;
    band->band->config().onCardCommand = [&](const QByteArray &apdu) {
        if (!left && apdu.toHex().startsWith("805000")) {
            left = true;
            QTest::mouseClick(nav->navigationBar()->backButton(), Qt::LeftButton);
        }
    };
    tapRow(records->talbeView(), 0, 0);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return left && !records; }));
    band->band->config().onCardCommand = nullptr;
    EXPECT_TRUE(waitForBalance(QStringLiteral("200.00元")));
    EXPECT_FLOAT_EQ(page->flow()->cardBalance(), 200);
    EXPECT_EQ(cardFen(), 20000);
}

namespace {

// The order list opened from the card page, its first load done.
TrafficRechargeRecordController *openOrderList(MyTrafficCardViewController *page, NavigationController *nav)
{
    tap(page->roundButton(MyTrafficCardViewController::TransitButtonRechargeQuery));
    auto *records = qobject_cast<TrafficRechargeRecordController *>(nav->topViewController());
    if (records) {
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !records->steps()->isRunning(); }));
    }
    return records;
}

} // namespace

// Bluetooth's going closes the order list and the card page's link with it.
TEST_F(TrafficCard, TheOrderListClosingForBluetoothClosesTheCardPagesLink)
{
    ASSERT_NO_FATAL_FAILURE(openedCard(10000));
    TrafficRechargeRecordController *records = openOrderList(page, nav);
    ASSERT_NE(records, nullptr);
    BleCentral &central = band->central();
    ASSERT_EQ(central.connectReasonOwner(), page.data());
    ASSERT_FALSE(central.connectedDevice().isEmpty());
    records->handleTradeBackToHomePage();
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return central.connectedDevice().isEmpty(); }));
}

// A sync that took the link after the card work ended keeps it when the
// order list closes.
TEST_F(TrafficCard, TheOrderListClosingForBluetoothLeavesASyncThatTookTheLinkItsLink)
{
    ASSERT_NO_FATAL_FAILURE(openedCard(10000));
    QPointer<TrafficRechargeRecordController> records = openOrderList(page, nav);
    ASSERT_NE(records, nullptr);
    BleCentral &central = band->central();
    ASSERT_EQ(central.connectReasonOwner(), page.data());
    ASSERT_NE(central.busyTask(), BleCentral::Task::Card);

    // A sync of many packets, stopped after its first until the list has closed.
    band->band->config().holdPackets = true;
    band->band->config().days = 4; // several packets at any time of day
    QObject home;
    ASSERT_EQ(central.takeLink(ConnectReasonSync, &home, BleCentral::Task::Sync), BleCentral::Claim::Taken);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band->band->packetHeld(); })) << "the sync runs";
    ASSERT_GT(band->band->heldRecords().size(), 2 * band->band->config().recordsPerPacket);
    records->handleTradeBackToHomePage();
    TestEnvironment::processEvents();
    EXPECT_EQ(central.connectReasonOwner(), &home);
    EXPECT_FALSE(central.syncFinished()) << "the sync still runs as the list closes";
    EXPECT_TRUE(band->band->isConnected());
    band->band->releasePackets();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return central.syncFinished(); }, 10000)) << "the sync was not cut";
    EXPECT_EQ(band->band->acknowledgedRecords(), band->band->heldRecords().size());
}

// A paid top-up whose load was cut, and the order list opened while the
// card page comes up: the list reads the order as failed, then the page's
// pass loads it behind the list. The list shows it loaded and counts the
// card's new balance; the card holds it once.
TEST_F(TrafficCard, AnOrderThePassLoadsBehindAnOpenListShowsThereAsLoaded)
{
    ASSERT_NO_FATAL_FAILURE(openedCard(10000));
    business([](SimCardBusiness &b) {
        auto &main = b.orders.applyPay(kSeidHex, 10000, 3, 1, "3101000012345678", 0, b.now());
        b.markPaid(main.payOrders.at(0).thirdPayInfo);
        SimCardOrders::setAll(main, SimCardOrders::kFailed);
    });
    page->PopViewController();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !page; }));

    // The list opens while the page shows the card, before its pass.
    QPointer<TrafficRechargeRecordController> records;
    QList<qint64> statesRead;
    band->band->config().onCardCommand = [&](const QByteArray &) {
        if (records || !page || page->flow()->state() != TransitCardFlow::State::ShowingCard)
            return;
        page->handleBtnRecharge(MyTrafficCardViewController::TransitButtonRechargeQuery);
        records = qobject_cast<TrafficRechargeRecordController *>(nav->topViewController());
        if (records) {
            QObject::connect(records->steps(), &TrafficRecordSteps::rowsChanged, records, [&] {
                if (!records->steps()->orders().empty())
                    statesRead << records->steps()->orders().at(0).tradeState;
            });
        }
    };
    page = new MyTrafficCardViewController;
    nav->pushViewController(page, false);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return records && !statesRead.isEmpty(); }));
    band->band->config().onCardCommand = nullptr;
    ASSERT_EQ(statesRead.first(), SimCardOrders::kFailed) << "the list read the order before the pass loaded it";

    const auto rowState = [&] {
        auto *row = qobject_cast<RechargeRecordCell *>(records->talbeView()->cellForRow(IndexPath{0, 0}));
        return row ? row->labelRechargeState()->text() : QString();
    };
    EXPECT_TRUE(TestEnvironment::waitUntil([&] {
        return page->flow()->state() == TransitCardFlow::State::Idle && !records->steps()->isRunning()
               && rowState() == QStringLiteral("交易成功");
    })) << rowState().toStdString();
    EXPECT_EQ(cardFen(), 20000);
    EXPECT_FLOAT_EQ(records->steps()->balance(), 200);
    EXPECT_FLOAT_EQ(records->steps()->loadedSum(), 0);
    // The row now offers nothing to load.
    tapRow(records->talbeView(), 0, 0);
    EXPECT_FALSE(records->steps()->isRunning());
    EXPECT_EQ(cardFen(), 20000);
    EXPECT_EQ(rechargeOrders(SimCardOrders::kSucceeded), 1u);
}

// A free opening paid earlier and never carried out, made for `seid`: the
// opening carries it out only when it was made for this card.
class CardOpening : public TransitPageFixture
{
protected:
    std::vector<uint8_t> issueStatesAfterOpening(const SimCardOrders::Bytes &seid)
    {
        business([&](SimCardBusiness &b) { b.orders.applyIssue(kSeidHex, 0, 3, 1, seid, "Z315", b.now()); });
        open();
        openCardThroughFeeNotice();
        std::vector<uint8_t> states;
        business([&](SimCardBusiness &b) {
            for (const auto &[main, order] : b.orders.businessOrders(kSeidHex, SimCardOrders::kAnyState, 1,
                                                                     SimCardOrders::kIssue)) {
                (void)main;
                states.push_back(order->state);
            }
        });
        return states;
    }
};

TEST_F(CardOpening, APaidIssueOrderOfThisSeidIsCarriedOut)
{
    EXPECT_EQ(issueStatesAfterOpening(kSeid), std::vector<uint8_t>{SimCardOrders::kSucceeded});
}

TEST_F(CardOpening, AnotherSeidsPaidIssueOrderIsLeftAlone)
{
    const SimCardOrders::Bytes other = {0x12, 0x34, 0x56, 0x78, 0x90, 0xab, 0xcd, 0xee};
    EXPECT_EQ(issueStatesAfterOpening(other),
              (std::vector<uint8_t>{SimCardOrders::kPaid, SimCardOrders::kSucceeded}));
}
