#include "tests/transit/CardPlatformRig.h"

#include "app/WBLogSingleton.h"

#include "cardclient/FMBusinessException.h"
#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/FM_MSG.h"
#include "transit/TrafficRecordSteps.h"
#include "transit/TransitInvoice.h"

#include <QFile>

namespace {

// The record steps against the card platform, without the page: what each
// step shows, in order.
class RecordSteps : public CardPlatformRig
{
protected:
    void SetUp() override
    {
        qputenv("PACELET_TRANSIT_ACCOUNTPASSWORD", "b41e07a9d2f63c58e0a1d7b94f26c30a");
        start();
        steps.setSeid(QStringLiteral("1234567890abcdef"));
        QObject::connect(&steps, &TrafficRecordSteps::toast, [this](const QString &text) { shown << text; });
        QObject::connect(&steps, &TrafficRecordSteps::hud, [this](TrafficRecordSteps::Hud kind, const QString &text) {
            if (kind == TrafficRecordSteps::Hud::Dismiss)
                shown << QStringLiteral("(dismissed)");
            if (kind == TrafficRecordSteps::Hud::Error)
                shown << QStringLiteral("(error) ") + text;
        });
    }

    void TearDown() override
    {
        CardPlatformRig::TearDown();
        qunsetenv("PACELET_TRANSIT_ACCOUNTPASSWORD");
    }

    QStringList runStep(TrafficRecordSteps::Step step)
    {
        shown.clear();
        steps.run(step);
        EXPECT_TRUE(TestEnvironment::waitUntil([this] { return !steps.isRunning(); }, 20000));
        return shown;
    }

    int listQueries() const
    {
        int count = 0;
        for (const auto &body : sim.requests())
            count += body.size() >= 2 && (body[0] << 8 | body[1]) == FM_MSG_ORDER_LIST_QUERY_1132;
        return count;
    }

    // The card's user has one succeeded top-up, and the list shows it.
    void listOneSucceededOrder()
    {
        business([](SimCardBusiness &b) {
            SimCardOrders::MainOrder &main = b.orders.applyPay("1234567890abcdef", 3000, SimCardOrders::kBankCardChannel, 1,
                                                               "3101000012345678", 0, b.now());
            SimCardOrders::setAll(main, SimCardOrders::kSucceeded);
        });
        runStep(TrafficRecordSteps::LoadOrders);
        ASSERT_EQ(steps.orders().size(), 1u);
    }

    TrafficRecordSteps steps;
    QStringList shown;
};

TEST_F(RecordSteps, AFailedSignInShowsEachStepsMessagesAndGoesOnOnlyWhereItsRulesSay)
{
    // The card's user is registered under another password: every sign-in fails.
    onWorker<bool>([] {
        FMUserInfo user;
        user.userType = 2;
        user.userName = "1234567890abcdef";
        user.password = "another";
        return manager().registerUser(user) == 0;
    });
    // The list stops at once and keeps its HUD.
    EXPECT_EQ(runStep(TrafficRecordSteps::LoadOrders), QStringList{"服务异常-登录失败"});
    // Loading and settling go on to the second sign-in, which fails as well.
    EXPECT_EQ(runStep(TrafficRecordSteps::RetryRecharge),
              (QStringList{"(dismissed)", "服务异常-登录失败", "订单处理失败(登录)"}));
    EXPECT_EQ(runStep(TrafficRecordSteps::SettleUnsolved),
              (QStringList{"(dismissed)", "服务异常-登录失败", "(dismissed)", "登录失败"}));
    EXPECT_EQ(runStep(TrafficRecordSteps::Refund), QStringList{"登录失败"});
    EXPECT_EQ(listQueries(), 0);
}

TEST_F(RecordSteps, ARaisedErrorIsShownInEachStepsOwnWords)
{
    const struct
    {
        TrafficRecordSteps::Step step;
        const char *shown;
    } cases[] = {{TrafficRecordSteps::LoadOrders, "(error) 异常id1007 用户已注册 "},
                 {TrafficRecordSteps::RetryRecharge, "(error) 异常id1007 用户已注册"},
                 {TrafficRecordSteps::SettleUnsolved, "(error) 异常id1007用户已注册"}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.step);
        business([](SimCardBusiness &b) { b.refuseNext(FM_MSG_USER_REGISTER_1002, 0x1007); });
        EXPECT_EQ(runStep(row.step), QStringList{QString::fromUtf8(row.shown)});
    }
    EXPECT_EQ(listQueries(), 0);
}

TEST_F(RecordSteps, EveryInvoiceErrorIsShownWithItsIdAsTheHudsErrorAndATakenCodeSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(listOneSucceededOrder());
    const auto shownFor = [](int32_t code) {
        const FMBusinessException e = FMBusinessException::initWithErrorId(code);
        return QStringLiteral("(error) 异常id%1 %2").arg(e.errorId()).arg(QString::fromStdString(e.errorMessage()));
    };
    const struct
    {
        const char *name;
        std::function<void()> platform;
        QString shown;
    } cases[] = {
        // The card client's own errors have negative ids.
        {"a token too long", [this] { business([](SimCardBusiness &b) { b.invoiceTokenSize = 257; }); },
         shownFor(FM_ERR_TLV_LENGTH)},
        // The code went with the answer the card client could not take: the
        // platform refuses it now, and the user reads why.
        {"the platform's refusal: given before", [] {}, QStringLiteral("(taken) ") + TransitInvoice::kTakenText},
        {"no token",
         [this] {
             sim.addHandler(FM_MSG_INVOICE_TOKEN_3062, [](SimCardCall &) { return SimCardReply::done({0x18, 0x01, 0x01}); });
         },
         shownFor(FM_ERR_TLV_NOT_FOUND)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.platform();
        shown.clear();
        const QMetaObject::Connection told = QObject::connect(
            &TransitInvoice::shared(), &TransitInvoice::finished, [this](TransitInvoice::Outcome outcome, const QString &text) {
                if (outcome == TransitInvoice::Outcome::Failed)
                    shown << QStringLiteral("(error) ") + text;
                if (outcome == TransitInvoice::Outcome::Taken)
                    shown << QStringLiteral("(taken) ") + text;
            });
        ASSERT_TRUE(steps.fetchInvoice(0));
        ASSERT_TRUE(TestEnvironment::waitUntil([] { return !TransitInvoice::shared().isPending(); }, 20000));
        QObject::disconnect(told);
        EXPECT_EQ(shown, QStringList{c.shown});
    }
}

// The card page's pass changed orders while the list shows: the list is read
// again in the background. When that read fails, the user, who asked for
// nothing, is shown nothing (no error, no toast, no dismiss of the list's
// HUD); the rows stay and the log has the failure.
TEST_F(RecordSteps, AReadAgainThatFailsShowsNothingAndKeepsTheRows)
{
    ASSERT_NO_FATAL_FAILURE(listOneSucceededOrder());
    int rowChanges = 0;
    QObject::connect(&steps, &TrafficRecordSteps::rowsChanged, [&rowChanges] { ++rowChanges; });
    const struct
    {
        const char *name;
        uint16_t refused;
        uint16_t status;
        const char *logged;
    } cases[] = {{"the list query raises an error", FM_MSG_ORDER_LIST_QUERY_1132, 0x1106, "异常id"},
                 {"the sign-in is refused", FM_MSG_LOGIN_1022, 0x1001, "sign-in failed"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        business([&c](SimCardBusiness &b) { b.refuseNext(c.refused, c.status); });
        shown.clear();
        steps.readOrdersAgain();
        ASSERT_TRUE(TestEnvironment::waitUntil([this] { return !steps.isRunning(); }, 20000));
        EXPECT_EQ(shown, QStringList());
        EXPECT_EQ(steps.orders().size(), 1u) << "the rows stay";
        EXPECT_EQ(rowChanges, 0);
        WBLogSingleton::sharedSingleTon().flush();
        QFile log(WBLogSingleton::logFilePath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(written.contains(QStringLiteral("read again in the background failed: ") + QString::fromUtf8(c.logged)))
            << written.right(400).toStdString();
    }
    // A read again that succeeds replaces the rows.
    steps.readOrdersAgain();
    ASSERT_TRUE(TestEnvironment::waitUntil([this] { return !steps.isRunning(); }, 20000));
    EXPECT_EQ(shown, QStringList());
    EXPECT_EQ(steps.orders().size(), 1u);
    EXPECT_EQ(rowChanges, 1);
}

} // namespace
