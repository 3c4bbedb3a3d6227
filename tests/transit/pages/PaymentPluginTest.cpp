/*
 * Tests a simulated payment plugin against an in-process card platform and its control listener.
 * The fixture starts both, points the plugin's control address at the listener through an
 * environment variable, and creates one unpaid recharge order whose pay number is passed to
 * startPay. Each test picks an outcome, then checks the callback's result and the order's pay
 * state, read under the platform's state lock. The last test checks that markPaid turns down
 * malformed numbers without connecting anywhere.
 */
#include "tests/transit/pages/TransitPageFixture.h"

#include "platform/services/PaymentSimControl.h"

#include <QTcpServer>

namespace {

using Outcome = SimulatedPaymentPlugin::Outcome;

// The simulated plugin against the card platform's control connection, with
// one unpaid recharge order whose transaction number the plugin is started with.
class PaymentPluginOnPlatform : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform.listen());
        ASSERT_TRUE(control.listen());
        // The third test overrides this variable to send markPaid to a listener of its own.
        qputenv("PACELET_PAYMENT_SIMCONTROL", QByteArray::fromStdString(control.address()));
        // The lock is held until SetUp returns, so the order is created and read without platform
        // handlers running in between.
        auto state = platform.lockState();
        auto &main = SimCardBusiness::of(platform).orders.applyPay("seid", 10000, SimCardOrders::kBankCardChannel, 1,
                                                                   "3101000012345678", 0, 0);
        number = QString::fromStdString(main.payOrders.at(0).thirdPayInfo);
    }
    void TearDown() override
    {
        // Unset here so the address does not carry over into later tests.
        qunsetenv("PACELET_PAYMENT_SIMCONTROL");
        control.stop();
        platform.stop();
    }
    uint8_t payState()
    {
        auto state = platform.lockState();
        // Only one order exists, so the front main order and its first pay order are the one
        // created in SetUp.
        return SimCardBusiness::of(platform).orders.all().front().payOrders.at(0).state;
    }

    static const CardPlatformMaterial &material()
    {
        // A function-local static, so all fixture instances share one generated material.
        static const CardPlatformMaterial made = CardPlatformMaterial::generate();
        return made;
    }

    // Declared before control, which is built from it, so it is constructed first and destroyed
    // last.
    CardPlatformSim platform{material()};
    SimCardControl control{platform};
    QString number;
    QObject presenter;
};

} // namespace

TEST_F(PaymentPluginOnPlatform, EachResultReachesTheCallbackAndOnlyPayingMarksTheOrderPaid)
{
    const struct
    {
        const char *name;
        Outcome outcome;
        std::optional<QString> result;
        bool paid;
    } cases[] = {
        {"fail", Outcome::Fail, QStringLiteral("fail"), false},
        {"cancel", Outcome::Cancel, QStringLiteral("cancel"), false},
        {"none", Outcome::NoResult, std::nullopt, false},
        {"pay", Outcome::Pay, QStringLiteral("success"), true},
    };
    for (const auto &c : cases) {
        SimulatedPaymentPlugin plugin(c.outcome);
        bool reported = false;
        // Starts as "unset" rather than empty, so the NoResult case proves the callback really
        // passed nullopt.
        std::optional<QString> result = QStringLiteral("unset");
        ASSERT_TRUE(plugin.startPay(number, QStringLiteral("00"), &presenter, [&](const std::optional<QString> &r) {
            reported = true;
            result = r;
        }));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return reported; })) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(payState(), c.paid ? SimCardOrders::kPaid : SimCardOrders::kUnpaid) << c.name;
        // Every case starts a new plugin, so each records exactly the one number it was started
        // with.
        EXPECT_EQ(plugin.started(), QStringList{number}) << c.name;
    }
    // Paid already: the platform answers "unknown" and the plugin reports a failure.
    SimulatedPaymentPlugin again(Outcome::Pay);
    std::optional<QString> result;
    // The "pay" case above already paid the order, so this second payment can only be reported as
    // "fail".
    again.startPay(number, QStringLiteral("00"), &presenter, [&](const std::optional<QString> &r) { result = r; });
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, "fail");
}

TEST_F(PaymentPluginOnPlatform, TheSwitchesPayWithoutReportingOrReportWithoutPaying)
{
    SimulatedPaymentPlugin unpaid(Outcome::SuccessWithoutPaying);
    std::optional<QString> result;
    unpaid.startPay(number, QStringLiteral("00"), &presenter, [&](const std::optional<QString> &r) { result = r; });
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, "success");
    EXPECT_EQ(payState(), SimCardOrders::kUnpaid);

    SimulatedPaymentPlugin silent(Outcome::PayAndReportNothing);
    // FAIL inside the callback makes any report at all fail the test.
    silent.startPay(number, QStringLiteral("00"), &presenter, [](const std::optional<QString> &) { FAIL(); });
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return payState() == SimCardOrders::kPaid; }));
    // Runs pending events, so a late report would be counted before results() is checked.
    TestEnvironment::processEvents();
    EXPECT_EQ(silent.results(), 0);
}

TEST_F(PaymentPluginOnPlatform, ANumberThatIsNotPlainLettersAndDigitsIsNeverSent)
{
    // A listener of its own in place of the platform: nothing may connect to it.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    qputenv("PACELET_PAYMENT_SIMCONTROL", "127.0.0.1:" + QByteArray::number(listener.serverPort()));
    // Each case breaks the letters-and-digits rule: empty, a line break with extra text, a
    // trailing space, a path prefix, CJK characters and an accented letter.
    const QString cases[] = {
        QString(),
        number + QStringLiteral("\npaid ") + number,
        number + QStringLiteral(" "),
        QStringLiteral("../") + number,
        QStringLiteral("订单") + number,
        QStringLiteral("é") + number,
    };
    for (const QString &bad : cases) {
        std::optional<bool> paid;
        PaymentSimControl::markPaid(bad, &presenter, [&](bool p) { paid = p; });
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return paid.has_value(); })) << bad.toStdString();
        EXPECT_FALSE(*paid) << bad.toStdString();
        // No pending connection shows that markPaid answered false without ever connecting.
        EXPECT_EQ(listener.nextPendingConnection(), nullptr) << bad.toStdString();
    }
    // None of the rejected calls reached the platform, so the order is still unpaid.
    EXPECT_EQ(payState(), SimCardOrders::kUnpaid);
}
