#include "tests/support/FingerDrag.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/ToastsOnScreen.h"
#include "tests/transit/CardPlatformRig.h"
#include "tests/account/pages/TableTaps.h"

#include "app/PreferenceKeys.h"
#include "app/UserSession.h"
#include "cardclient/FMEnumerations.h"
#include "cardclient/core/FM_MSG.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/PullUpRefreshFooter.h"
#include "store/WatchDataManager.h"
#include "transit/CardWorker.h"
#include "transit/InvoiceCodeTable.h"
#include "transit/TransitCardClient.h"
#include "transit/TransitInvoice.h"
#include "transit/TransitRowTexts.h"
#include "transit/pages/RechargeRecordCell.h"
#include "transit/pages/TradeQueryCell.h"
#include "transit/pages/TrafficRechargeRecordController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <numeric>

namespace {

const std::string kSeid = "1234567890abcdef"; // the band's card, as the card page writes it

// The record page in a phone window over the band's card and the card
// platform in process; the platform's orders belong to the card's SEID.
class RechargeRecords : public CardPlatformRig
{
protected:
    void SetUp() override
    {
        qputenv("PACELET_TRANSIT_ACCOUNTPASSWORD", "b41e07a9d2f63c58e0a1d7b94f26c30a");
        start();
    }

    void TearDown() override
    {
        delete window;
        TransitCardClient::shared().setReplyTimeoutForTesting(TransitCardClient::kDefaultReplyTimeoutMs);
        CardPlatformRig::TearDown();
        qunsetenv("PACELET_TRANSIT_ACCOUNTPASSWORD");
    }

    // A recharge order of the card's user in a state, newest last.
    void addOrder(uint32_t amountFen, uint8_t state, uint8_t invoiceStatus = 0)
    {
        business([&](SimCardBusiness &b) {
            SimCardOrders::MainOrder &main =
                b.orders.applyPay(kSeid, amountFen, SimCardOrders::kBankCardChannel, 1, "3101000012345678", 0, b.now());
            SimCardOrders::setAll(main, state);
            main.businessOrders.at(0).invoiceStatus = invoiceStatus;
        });
    }

    // Not while a platform handler runs: it holds the state lock while the
    // card, served by this thread, answers its scripts.
    uint8_t stateOfOrder(size_t index)
    {
        uint8_t state = 0;
        business([&](SimCardBusiness &b) { state = b.orders.all().at(index).businessOrders.at(0).state; });
        return state;
    }

    TrafficRechargeRecordController *open(qint64 flag, float balanceYuan = 100)
    {
        page = new TrafficRechargeRecordController;
        page->setFlag(flag);
        page->setRechargeSeidString(QString::fromStdString(kSeid));
        page->setBalance(balanceYuan);
        // Over a page of its own, as the card page opens it: its back button leaves it.
        nav = new NavigationController(new ViewController);
        window->setRootViewController(nav);
        EXPECT_TRUE(showUntilAppeared(window));
        nav->pushViewController(page, false);
        TestEnvironment::processEvents();
        return page;
    }

    bool rowsShown(int rows)
    {
        return TestEnvironment::waitUntil(
            [&] { return !page->steps()->isRunning() && page->talbeView()->numberOfRows(0) == rows; }, 20000);
    }

    RechargeRecordCell *orderRow(int row)
    {
        return qobject_cast<RechargeRecordCell *>(page->talbeView()->cellForRow(IndexPath{0, row}));
    }

    void tap(int row) { page->didSelectRow(page->talbeView(), IndexPath{0, row}); }

    // A visible alert that `matches`, waited for up to `timeoutMs`.
    AlertView *alertWhere(const std::function<bool(AlertView *)> &matches, int timeoutMs)
    {
        AlertView *found = nullptr;
        TestEnvironment::waitUntil([&] {
            for (AlertView *alert : window->findChildren<AlertView *>()) {
                if (matches(alert) && alert->isVisible())
                    found = alert;
            }
            return found != nullptr;
        }, timeoutMs);
        return found;
    }

    AlertView *alertTitled(const QString &title, int timeoutMs = 20000)
    {
        return alertWhere([&](AlertView *alert) { return alert->title() == title; }, timeoutMs);
    }

    // A visible alert that says `message`.
    AlertView *alertSaying(const QString &message, int timeoutMs = 20000)
    {
        return alertWhere([&](AlertView *alert) { return alert->message() == message; }, timeoutMs);
    }

    // Taps as a finger does: pressed and released over the widget.
    void press(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        TestEnvironment::processEvents();
    }

    // A finger's tap on the invoice button of a row, through the window.
    void tapTicket(int row)
    {
        QWidget *button = orderRow(row)->ticketButton();
        FingerDrag::tap(button, button->rect().center());
        TestEnvironment::processEvents();
    }

    // The invoice button of a row, then "确定" on the alert that asks.
    void askInvoice(int row)
    {
        tapTicket(row);
        AlertView *ask = alertTitled("提示");
        ASSERT_NE(ask, nullptr);
        press(ask->buttonAtIndex(1));
    }

    // The platform answers invoice asks `lateMs` after it gave the code.
    void invoiceAnswersLate(int lateMs)
    {
        SimCardFaults faults;
        faults.lateMessage = FM_MSG_INVOICE_TOKEN_3062;
        faults.lateMs = lateMs;
        sim.setFaults(faults);
    }

    int requestsOf(uint16_t code) const
    {
        int count = 0;
        for (const auto &body : sim.requests())
            count += body.size() >= 2 && (body[0] << 8 | body[1]) == code;
        return count;
    }

    AppWindow *window = new AppWindow;
    NavigationController *nav = nullptr;
    QPointer<TrafficRechargeRecordController> page;
};

TEST_F(RechargeRecords, TheFirstPageThenPagesFromTenAndAnEmptyOrRefusedPageChangesNothing)
{
    for (int i = 0; i < 12; ++i)
        addOrder(1000 + i, SimCardOrders::kSucceeded);
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    EXPECT_EQ(page->title(), "充值查询");
    ASSERT_TRUE(rowsShown(10));
    EXPECT_EQ(page->steps()->pullTimes(), 1);
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::RefreshFlag), 0);

    page->footer()->beginRefreshing();
    ASSERT_TRUE(rowsShown(12));
    EXPECT_EQ(page->steps()->pullTimes(), 2);
    EXPECT_FALSE(page->footer()->isRefreshing());

    page->footer()->beginRefreshing();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !page->footer()->isRefreshing(); }, 20000));
    EXPECT_EQ(page->steps()->pullTimes(), 2) << "an empty page asks the same range next time";
    EXPECT_EQ(page->talbeView()->numberOfRows(0), 12);

    // A page the platform refuses leaves the list and the count as they were.
    for (int i = 0; i < 9; ++i)
        addOrder(3000 + i, SimCardOrders::kSucceeded);
    business([](SimCardBusiness &b) { b.refuseNext(FM_MSG_ORDER_LIST_QUERY_1132, 0x1101); });
    page->footer()->beginRefreshing();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !page->footer()->isRefreshing(); }, 20000));
    EXPECT_EQ(page->steps()->pullTimes(), 2);
    EXPECT_EQ(page->talbeView()->numberOfRows(0), 12);
    // The next pull asks the same range again and gets its order.
    page->footer()->beginRefreshing();
    ASSERT_TRUE(rowsShown(13));
    EXPECT_EQ(page->steps()->pullTimes(), 3);
}

TEST_F(RechargeRecords, ATappedPaidOrderLoadsOntoTheCardAndTheListComesAgain)
{
    addOrder(5000, SimCardOrders::kSucceeded);
    addOrder(2000, SimCardOrders::kPaid);
    addOrder(3000, SimCardOrders::kUnpaid);
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    ASSERT_TRUE(rowsShown(3));
    const int before = int(sim.requests().size());
    // A succeeded order and an unpaid one do nothing.
    tap(0);
    tap(2);
    EXPECT_FALSE(page->steps()->isRunning());
    EXPECT_EQ(int(sim.requests().size()), before);

    tap(1);
    ASSERT_TRUE(page->steps()->isRunning());
    ASSERT_TRUE(rowsShown(3));
    EXPECT_EQ(stateOfOrder(1), SimCardOrders::kSucceeded);
    EXPECT_EQ(orderRow(1)->labelRechargeState()->text(), "交易成功");
    EXPECT_EQ(card().balance(), 10000 + 2000);
    EXPECT_FLOAT_EQ(page->steps()->loadedSum(), 20);
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::RefreshFlag), 1);
}

TEST_F(RechargeRecords, AnUnknownOrderIsSettledByTheCardsLastLoad)
{
    addOrder(2000, SimCardOrders::kUnknown);
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    ASSERT_TRUE(rowsShown(1));
    tap(0);
    ASSERT_TRUE(page->steps()->isRunning());
    ASSERT_TRUE(rowsShown(1));
    // The card holds no load record: the load never reached it.
    EXPECT_EQ(stateOfOrder(0), SimCardOrders::kFailed);
    EXPECT_EQ(orderRow(0)->labelRechargeState()->text(), "交易失败");
    EXPECT_EQ(card().balance(), 10000);
}

TEST_F(RechargeRecords, AnOrderThatWouldTakeTheCardPastTheLimitIsNotLoaded)
{
    addOrder(10000, SimCardOrders::kFailed);
    open(TrafficRechargeRecordController::TransitRecordPageOrders, 950);
    ASSERT_TRUE(rowsShown(1));
    const int before = int(sim.requests().size());
    tap(0);
    EXPECT_TRUE(ToastsOnScreen::texts(window).contains("金额大于1000暂不能处理"));
    EXPECT_FALSE(page->steps()->isRunning());
    EXPECT_EQ(int(sim.requests().size()), before);
    EXPECT_EQ(stateOfOrder(0), SimCardOrders::kFailed);
}

TEST_F(RechargeRecords, TheInvoiceAlertGivesTheOrdersLastSixDigitsAndItsToken)
{
    addOrder(3000, SimCardOrders::kSucceeded);
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    ASSERT_TRUE(rowsShown(1));
    RechargeRecordCell *row = orderRow(0);
    ASSERT_FALSE(row->ticketButton()->isHidden());
    tapTicket(0);
    AlertView *ask = alertTitled("提示");
    ASSERT_NE(ask, nullptr);
    ask->buttonAtIndex(1)->click();

    AlertView *shown = alertTitled("发票领取申请成功");
    ASSERT_NE(shown, nullptr);
    std::string token;
    business([&](SimCardBusiness &b) {
        const auto &bytes = b.orders.all().at(0).invoiceToken;
        token = QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())).toHex().toUpper().toStdString();
    });
    const QString tail = TransitRowTexts::orderTail(row->businessOrder().order);
    EXPECT_EQ(tail.size(), 6);
    EXPECT_EQ(shown->message(), TransitInvoice::message(row->businessOrder().order, token));
    EXPECT_TRUE(shown->message().contains(QStringLiteral("订单号（后六位）：<%1>").arg(tail)));
    EXPECT_EQ(shown->buttonTitleAtIndex(0), "好的知道了");
}

// The invoice button acts when the finger lifts off it: a drag from it is
// the list's, even when it comes back over the button, and only a tap asks.
TEST_F(RechargeRecords, ADragFromTheInvoiceButtonScrollsTheListAndOnlyATapAsks)
{
    addOrder(3000, SimCardOrders::kSucceeded);
    addOrder(4000, SimCardOrders::kSucceeded);
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    ASSERT_TRUE(rowsShown(2));
    const size_t asked = sim.requests().size();
    {
        ManualTime time;
        QWidget *button = orderRow(1)->ticketButton();
        EXPECT_TRUE(FingerDrag::listFollowsADragFrom(button, page->talbeView(), QPoint(0, -80)));
        time.advance(3000);
        TestEnvironment::processEvents();
        EXPECT_FALSE(alertTitled("提示", 0)) << "a drag asks nothing";

        button = orderRow(1)->ticketButton();
        FingerDrag::dragAndReturn(button, button->rect().center(), QPoint(0, -80));
        time.advance(3000);
        TestEnvironment::processEvents();
        EXPECT_FALSE(alertTitled("提示", 0)) << "a drag that comes back over the button asks nothing";

        // Held still, it waits for the finger to lift.
        button = orderRow(1)->ticketButton();
        FingerDrag::hold(time, button, button->rect().center(), 1000,
                         [&] { EXPECT_FALSE(alertTitled("提示", 0)) << "held still"; });
        time.advance(1000);
    }
    AlertView *ask = alertTitled("提示");
    ASSERT_NE(ask, nullptr) << "the hold ended as a tap";
    ask->dismissWithClickedButtonIndex(0);
    EXPECT_EQ(sim.requests().size(), asked);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !alertTitled("提示", 0); }));

    tapTicket(1);
    ASSERT_NE(alertTitled("提示"), nullptr);
    EXPECT_EQ(page->touchedIndex().row, 1);
}

// A row scrolled into view on a reused cell asks for its own order's code.
TEST_F(RechargeRecords, TheInvoiceButtonOfAReusedRowAsksForTheOrderItShowsNow)
{
    for (int i = 0; i < 10; ++i)
        addOrder(1000 + i, SimCardOrders::kSucceeded);
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    ASSERT_TRUE(rowsShown(10));
    TableView *table = page->talbeView();
    RechargeRecordCell *first = orderRow(0);
    table->scrollToRow(IndexPath{0, 9}, TableView::ScrollPositionBottom);
    TestEnvironment::processEvents();
    const int shown = table->indexPathForCell(first).row;
    ASSERT_GT(shown, 0) << "the first row's cell shows a later row";

    tapTicket(shown);
    ASSERT_NE(alertTitled("提示"), nullptr);
    EXPECT_EQ(page->touchedIndex().row, shown);
}

// The platform issues an order's invoice code once. While it is asked for
// the HUD says so and nothing more is asked; the code reaches the user even
// when the page was left before the platform answered.
TEST_F(RechargeRecords, TheInvoiceCodeIsAskedForOnceAndReachesTheUserAfterThePageWasLeft)
{
    addOrder(3000, SimCardOrders::kSucceeded);
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    ASSERT_TRUE(rowsShown(1));
    const FMBusinessOrder order = page->steps()->orders().at(0);
    {
        // A slow platform: its handlers wait for this lock.
        auto slowPlatform = sim.lockState();
        const size_t before = sim.requests().size();
        ASSERT_NO_FATAL_FAILURE(askInvoice(0));
        ASSERT_TRUE(sim.waitForRequests(before + 1, 20000));
        ProgressHUD *hud = ProgressHUD::forWindow(window);
        ASSERT_NE(hud, nullptr);
        EXPECT_TRUE(hud->isVisible());
        EXPECT_EQ(hud->mode(), ProgressHUD::Activity);

        // The button again, and "确定" on whatever it asks.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !alertTitled("提示", 0); }));
        tapTicket(0);
        if (AlertView *again = alertTitled("提示", 0))
            press(again->buttonAtIndex(1));

        // The user leaves the page before the platform answers.
        press(nav->navigationBar()->backButton());
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !page; }));
    }
    AlertView *shown = alertTitled("发票领取申请成功");
    ASSERT_NE(shown, nullptr);
    QString token;
    business([&](SimCardBusiness &b) {
        const auto &bytes = b.orders.all().at(0).invoiceToken;
        token = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())).toHex().toUpper());
    });
    EXPECT_TRUE(shown->message().contains(QStringLiteral("验证码：<%1>").arg(token))) << shown->message().toStdString();
    EXPECT_TRUE(shown->message().contains(QStringLiteral("订单号（后六位）：<%1>").arg(TransitRowTexts::orderTail(order.order))));
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return CardWorker::sharedInstance().isIdle(); }));
    TestEnvironment::processEvents();
    EXPECT_EQ(requestsOf(FM_MSG_INVOICE_TOKEN_3062), 1) << "the code was asked for once";
    ProgressHUD *hud = ProgressHUD::forWindow(window);
    EXPECT_FALSE(hud && hud->isVisible() && hud->mode() == ProgressHUD::Error) << hud->status().toStdString();
}

// The platform answers an invoice ask later than the card client waits for
// a reply: the ask, which makes the code once, waits for its answer, and the
// code reaches its record; it was asked for once.
TEST_F(RechargeRecords, AnInvoiceCodeThePlatformGivesLateReachesItsRecord)
{
    constexpr int kReplyWaitMs = 400;
    addOrder(3000, SimCardOrders::kSucceeded);
    TransitCardClient::shared().setReplyTimeoutForTesting(kReplyWaitMs);
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    ASSERT_TRUE(rowsShown(1));
    const FMBusinessOrder order = page->steps()->orders().at(0);
    invoiceAnswersLate(2 * kReplyWaitMs);
    ASSERT_NO_FATAL_FAILURE(askInvoice(0));

    AlertView *shown = alertTitled("发票领取申请成功");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(TransitInvoice::keptMessage(order.order), shown->message());
    EXPECT_EQ(orderRow(0)->ticketButton()->text(), "(发票已领取)");
    EXPECT_EQ(requestsOf(FM_MSG_INVOICE_TOKEN_3062), 1) << "the code was asked for once";
}

// No answer at all: the ask is not sent again; the order is read back, the
// platform says its code was given, and the row says what became of it. The
// next ask finds the platform's login in place.
TEST_F(RechargeRecords, AnInvoiceAskThatGetsNoAnswerIsReadBackAndItsRowSaysWhy)
{
    constexpr int kReplyWaitMs = 200;
    addOrder(3000, SimCardOrders::kSucceeded);
    addOrder(4000, SimCardOrders::kSucceeded);
    TransitCardClient::shared().setReplyTimeoutForTesting(kReplyWaitMs);
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    ASSERT_TRUE(rowsShown(2));
    invoiceAnswersLate(15 * kReplyWaitMs);
    ASSERT_NO_FATAL_FAILURE(askInvoice(0));

    AlertView *why = alertSaying(TransitInvoice::kLostText);
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(requestsOf(FM_MSG_INVOICE_TOKEN_3062), 1) << "never sent again on its own";
    EXPECT_EQ(orderRow(0)->ticketButton()->text(), "(发票码未送达本机)");
    why->dismissWithClickedButtonIndex(0);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !alertSaying(TransitInvoice::kLostText, 0); }));
    // The row says it again, and asks nothing.
    EXPECT_TRUE(orderRow(0)->ticketButton()->isEnabled());
    tapTicket(0);
    ASSERT_NE(alertSaying(TransitInvoice::kLostText), nullptr);
    alertSaying(TransitInvoice::kLostText, 0)->dismissWithClickedButtonIndex(0);
    EXPECT_EQ(requestsOf(FM_MSG_INVOICE_TOKEN_3062), 1);

    sim.setFaults(SimCardFaults());
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return CardWorker::sharedInstance().isIdle(); }));
    ASSERT_NO_FATAL_FAILURE(askInvoice(1));
    EXPECT_NE(alertTitled("发票领取申请成功"), nullptr);
    EXPECT_EQ(requestsOf(FM_MSG_INVOICE_TOKEN_3062), 2);
}

// The app quits while the platform has not answered an invoice ask: the
// wait ends at once; after the restart the row of the order whose code the
// platform gave says what became of it.
TEST_F(RechargeRecords, AnInvoiceAskedJustBeforeAQuitSaysWhatBecameOfItAfterTheRestart)
{
    addOrder(3000, SimCardOrders::kSucceeded);
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    ASSERT_TRUE(rowsShown(1));
    const FMBusinessOrder order = page->steps()->orders().at(0);
    invoiceAnswersLate(3000);
    const size_t before = sim.requests().size();
    ASSERT_NO_FATAL_FAILURE(askInvoice(0));
    ASSERT_TRUE(sim.waitForRequests(before + 1, 20000));

    TransitCardClient::shared().endWaits();
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return CardWorker::sharedInstance().isIdle(); }, 2000));
    TestEnvironment::processEvents();
    EXPECT_TRUE(InvoiceCodeTable::isAskedUnanswered(order.order));
    EXPECT_EQ(requestsOf(FM_MSG_INVOICE_TOKEN_3062), 1);

    // The restart: the card client waits again, the store is opened again.
    TransitCardClient::shared().resetSession();
    WatchDataManager::resetForTesting();
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    ASSERT_TRUE(rowsShown(1));
    EXPECT_EQ(orderRow(0)->ticketButton()->text(), "(发票码未送达本机)");
    EXPECT_TRUE(orderRow(0)->ticketButton()->isEnabled());
    tapTicket(0);
    EXPECT_NE(alertSaying(TransitInvoice::kLostText), nullptr);
    EXPECT_EQ(requestsOf(FM_MSG_INVOICE_TOKEN_3062), 1);
}

// The platform issues an order's invoice code once: the app keeps it with
// its order, the row reads as taken at once, and a tap on it shows the code
// again, on this list and on any list opened later.
TEST_F(RechargeRecords, AnIssuedInvoiceCodeIsKeptWithItsOrderAndShownAgainFromItsRow)
{
    addOrder(3000, SimCardOrders::kSucceeded);
    addOrder(4000, SimCardOrders::kSucceeded);
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    ASSERT_TRUE(rowsShown(2));
    const FMBusinessOrder order = page->steps()->orders().at(0);
    const int listed = requestsOf(FM_MSG_ORDER_LIST_QUERY_1132);
    ASSERT_NO_FATAL_FAILURE(askInvoice(0));
    AlertView *shown = alertTitled("发票领取申请成功");
    ASSERT_NE(shown, nullptr);
    const QString message = shown->message();
    EXPECT_TRUE(shown->guardsStrayPresses()) << "a stray second tap does not take the code away";

    // The row reads as taken at once, without the list being read again.
    EXPECT_EQ(orderRow(0)->ticketButton()->text(), "(发票已领取)");
    EXPECT_TRUE(orderRow(0)->ticketButton()->isEnabled());
    EXPECT_EQ(orderRow(1)->ticketButton()->text(), "(领取发票)");
    EXPECT_EQ(requestsOf(FM_MSG_ORDER_LIST_QUERY_1132), listed);
    EXPECT_EQ(TransitInvoice::keptMessage(order.order), message);

    const auto showsTheKeptCode = [&] {
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !alertTitled("发票领取申请成功", 0); }));
        tapTicket(0);
        AlertView *again = alertTitled("发票领取申请成功");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->message(), message);
        EXPECT_TRUE(again->guardsStrayPresses());
        again->dismissWithClickedButtonIndex(0);
    };
    shown->dismissWithClickedButtonIndex(0);
    ASSERT_NO_FATAL_FAILURE(showsTheKeptCode());

    // A list opened later, over the store opened again, shows it from the
    // platform's taken invoice and the kept code.
    WatchDataManager::resetForTesting();
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    ASSERT_TRUE(rowsShown(2));
    EXPECT_EQ(orderRow(0)->ticketButton()->text(), "(发票已领取)");
    ASSERT_NO_FATAL_FAILURE(showsTheKeptCode());
    EXPECT_EQ(requestsOf(FM_MSG_INVOICE_TOKEN_3062), 1) << "the platform was asked once";
    // A taken invoice whose code this phone never had offers nothing.
    const FMData other = page->steps()->orders().at(1).order;
    business([&](SimCardBusiness &b) { b.orders.businessOrder(kSeid, other).second->invoiceStatus = 1; });
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    ASSERT_TRUE(rowsShown(2));
    EXPECT_EQ(orderRow(1)->ticketButton()->text(), "(发票已领取)");
    EXPECT_FALSE(orderRow(1)->ticketButton()->isEnabled());
}

// A kept code is its user's: it outlives that user's logout and comes back
// at their next login, and another user on the same phone never sees it.
TEST_F(RechargeRecords, KeptInvoiceCodesOutliveTheirUsersLogoutAndStayHidFromAnotherUser)
{
    constexpr int kOrders = 5;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(10001, PreferenceKeys::UserId);
    for (int i = 0; i < kOrders; ++i)
        addOrder(1000 + i, SimCardOrders::kSucceeded);
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    ASSERT_TRUE(rowsShown(kOrders));
    QStringList messages;
    for (int row = 0; row < kOrders; ++row) {
        ASSERT_NO_FATAL_FAILURE(askInvoice(row));
        AlertView *shown = alertTitled("发票领取申请成功");
        ASSERT_NE(shown, nullptr);
        messages.append(shown->message());
        shown->dismissWithClickedButtonIndex(0);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !alertTitled("发票领取申请成功", 0); }));
    }
    const auto listShows = [&](bool codesShown) {
        open(TrafficRechargeRecordController::TransitRecordPageOrders);
        ASSERT_TRUE(rowsShown(kOrders));
        for (int row = 0; row < kOrders; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(orderRow(row)->ticketButton()->text(), "(发票已领取)");
            EXPECT_EQ(orderRow(row)->ticketButton()->isEnabled(), codesShown);
            EXPECT_EQ(TransitInvoice::keptMessage(page->steps()->orders().at(size_t(row)).order).has_value(),
                      codesShown);
        }
    };
    // The logout empties the user's store and preferences, as LogoutAction does.
    const auto logOutAndIn = [&](qint64 userId) {
        delete page;
        ASSERT_TRUE(WatchDataManager::sharedInstanse().deleteAllData());
        defaults.removePersistentDomain();
        WatchDataManager::resetForTesting();
        defaults.setInteger(userId, PreferenceKeys::UserId);
    };

    ASSERT_NO_FATAL_FAILURE(logOutAndIn(10001));
    ASSERT_NO_FATAL_FAILURE(listShows(true));
    tapTicket(3);
    AlertView *again = alertTitled("发票领取申请成功");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(messages.contains(again->message())) << again->message().toStdString();
    again->dismissWithClickedButtonIndex(0);

    ASSERT_NO_FATAL_FAILURE(logOutAndIn(10002));
    ASSERT_NO_FATAL_FAILURE(listShows(false));

    ASSERT_NO_FATAL_FAILURE(logOutAndIn(10001));
    ASSERT_NO_FATAL_FAILURE(listShows(true));
    EXPECT_EQ(requestsOf(FM_MSG_INVOICE_TOKEN_3062), kOrders) << "each code was asked for once";
}

// A code the platform issues after its user logged out is kept for that
// user and shown to nobody: the wait's HUD goes with the logout, and neither
// the code nor an error comes up over the pages of whoever is there now.
TEST_F(RechargeRecords, AnInvoiceCodeThatComesAfterTheLogoutIsKeptForItsUserAndShownToNobody)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(10001, PreferenceKeys::UserId);
    addOrder(3000, SimCardOrders::kSucceeded);
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    ASSERT_TRUE(rowsShown(1));
    const FMData order = page->steps()->orders().at(0).order;
    {
        auto slowPlatform = sim.lockState();
        const size_t before = sim.requests().size();
        ASSERT_NO_FATAL_FAILURE(askInvoice(0));
        ASSERT_TRUE(sim.waitForRequests(before + 1, 20000));
        // The logout, as LogoutAction runs it, and the next user's login.
        UserSession::shared().end();
        delete page;
        ASSERT_TRUE(WatchDataManager::sharedInstanse().deleteAllData());
        defaults.removePersistentDomain();
        defaults.setInteger(10002, PreferenceKeys::UserId);
        TestEnvironment::processEvents();
        ProgressHUD *hud = ProgressHUD::forWindow(window);
        EXPECT_FALSE(hud && hud->isVisible()) << "the wait's HUD stays over the next user's pages";
    }
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return CardWorker::sharedInstance().isIdle(); }));
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return !TransitInvoice::shared().isPending(); }));
    TestEnvironment::processEvents();
    EXPECT_EQ(alertTitled("发票领取申请成功", 0), nullptr);
    ProgressHUD *hud = ProgressHUD::forWindow(window);
    EXPECT_FALSE(hud && hud->isVisible()) << hud->status().toStdString();
    EXPECT_FALSE(TransitInvoice::keptMessage(order).has_value());
    defaults.setInteger(10001, PreferenceKeys::UserId);
    EXPECT_TRUE(TransitInvoice::keptMessage(order).has_value()) << "the code is its user's";
}

// An order the list shows as failed was loaded meanwhile by other work (the
// card page's pass): a tap finds it loaded, and the list shows it so, with
// the card's balance read again; nothing is loaded twice and no new top-up
// is asked for.
TEST_F(RechargeRecords, ATapOnAnOrderLoadedMeanwhileShowsItLoadedAndLoadsNothing)
{
    addOrder(2000, SimCardOrders::kFailed);
    open(TrafficRechargeRecordController::TransitRecordPageOrders, 100);
    ASSERT_TRUE(rowsShown(1));
    EXPECT_EQ(orderRow(0)->labelRechargeState()->text(), "交易失败");
    const FMData number = page->steps()->orders().at(0).order;
    ASSERT_TRUE(onWorker<bool>([&] { return manager().rechargeForOrder(number, manager().getAppNo(1).value_or(FMData())); }));
    ASSERT_EQ(card().balance(), 12000);

    tap(0);
    ASSERT_TRUE(page->steps()->isRunning());
    ASSERT_TRUE(rowsShown(1));
    EXPECT_EQ(orderRow(0)->labelRechargeState()->text(), "交易成功");
    EXPECT_EQ(card().balance(), 12000) << "nothing is loaded twice";
    EXPECT_EQ(alertTitled("提示", 0), nullptr) << "no new top-up is asked for";
    ProgressHUD *hud = ProgressHUD::forWindow(window);
    EXPECT_FALSE(hud && hud->isVisible()) << hud->status().toStdString();
    EXPECT_FLOAT_EQ(page->steps()->balance(), 120);
    EXPECT_FLOAT_EQ(page->steps()->loadedSum(), 0);
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::RefreshFlag), 1)
        << "the card page reads its balance again";
}

// A pull-up while a load runs: the load's follow-up reads the list from its
// start again, and the next page is asked for against that list.
TEST_F(RechargeRecords, APullUpDuringALoadAsksForTheNextPageOfTheListReadAgain)
{
    for (int i = 0; i < 31; ++i)
        addOrder(1000 + i, i == 5 ? SimCardOrders::kPaid : SimCardOrders::kSucceeded);
    open(TrafficRechargeRecordController::TransitRecordPageOrders);
    ASSERT_TRUE(rowsShown(10));
    page->footer()->beginRefreshing();
    ASSERT_TRUE(rowsShown(20));
    page->footer()->beginRefreshing();
    ASSERT_TRUE(rowsShown(30));

    // The user pulls up again while the card carries out the load.
    bool pulled = false;
    link->f.band->config().onCardCommand = [&](const QByteArray &apdu) {
        if (!pulled && apdu.toHex().startsWith("805000")) {
            pulled = true;
            page->footer()->beginRefreshing();
        }
    };
    tapRow(page->talbeView(), 0, 5);
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return pulled && !page->steps()->isRunning() && !page->footer()->isRefreshing(); }, 20000));
    link->f.band->config().onCardCommand = nullptr;
    EXPECT_EQ(stateOfOrder(5), SimCardOrders::kSucceeded);
    std::vector<qint64> amounts;
    for (const FMBusinessOrder &order : page->steps()->orders())
        amounts.push_back(order.amount);
    std::vector<qint64> expected(20);
    std::iota(expected.begin(), expected.end(), 1000);
    EXPECT_EQ(amounts, expected);
    EXPECT_EQ(page->steps()->pullTimes(), 2);
}

TEST_F(RechargeRecords, TheTradeRecordsPageListsTheCardsRecordsWithoutPaging)
{
    card().setRecords0018({QByteArray::fromHex("0002FFFF9C000000640600000900000020261130181500"),
                           QByteArray::fromHex("0001002710000007D00200000000000020261129070000")});
    open(TrafficRechargeRecordController::TransitRecordPageCardRecords);
    EXPECT_EQ(page->title(), "交易记录");
    ASSERT_TRUE(rowsShown(2));
    EXPECT_EQ(page->footer(), nullptr);
    auto *first = qobject_cast<TradeQueryCell *>(page->talbeView()->cellForRow(IndexPath{0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->labelRechargeStyle()->text(), "公交");
    EXPECT_EQ(first->balanceLabel()->text(), "余额-1.00元");
}

} // namespace
