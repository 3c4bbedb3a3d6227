#pragma once

#include "tests/transit/CardPlatformRig.h"

#include "transit/CardWorker.h"
#include "transit/TransitCardFlow.h"

#include <memory>

// The card page's flow without its page: the band's card through the real
// tunnel, the card platform in process, the configured files taken on the
// card worker as the app takes them. What the flow shows, in order.
class CardFlowFixture : public CardPlatformRig
{
protected:
    static constexpr const char *kSeidHex = "1234567890abcdef";

    void SetUp() override
    {
        qputenv("PACELET_TRANSIT_ACCOUNTPASSWORD", "b41e07a9d2f63c58e0a1d7b94f26c30a");
        start();
        qputenv("PACELET_CARDCLIENT_CONFIGFILE", QByteArray::fromStdString(dir.file(CardPlatformMaterial::kConfigFileName)));
        qputenv("PACELET_CARDCLIENT_KEYFILE", QByteArray::fromStdString(dir.file(CardPlatformMaterial::kKeyFileName)));
        // The card's user is known to the platform, as after a first visit.
        ASSERT_TRUE(onWorker<bool>([] {
            FMUserInfo user;
            user.userType = 2;
            user.userName = kSeidHex;
            user.password = "b41e07a9d2f63c58e0a1d7b94f26c30a";
            return manager().registerUser(user) == 0;
        }));
        flow = std::make_unique<TransitCardFlow>();
        record();
    }

    void TearDown() override
    {
        flow.reset();
        EXPECT_TRUE(TestEnvironment::waitUntil([] { return CardWorker::sharedInstance().isIdle(); }, 20000));
        for (const char *name : {"PACELET_TRANSIT_ACCOUNTPASSWORD", "PACELET_CARDCLIENT_CONFIGFILE", "PACELET_CARDCLIENT_KEYFILE"})
            qunsetenv(name);
        CardPlatformRig::TearDown();
    }

    void record()
    {
        TransitCardFlow *f = flow.get();
        auto add = [this](const QString &line) { shown << line; };
        QObject::connect(f, &TransitCardFlow::hudShown, [add](const QString &t) { add(QStringLiteral("(hud) ") + t); });
        QObject::connect(f, &TransitCardFlow::hudSucceeded, [add](const QString &t) { add(QStringLiteral("(ok) ") + t); });
        QObject::connect(f, &TransitCardFlow::hudFailed, [add](const QString &t) { add(QStringLiteral("(error) ") + t); });
        QObject::connect(f, &TransitCardFlow::toastShown, [add](const QString &t) { add(QStringLiteral("(toast) ") + t); });
        QObject::connect(f, &TransitCardFlow::balanceShown, [this, add](float yuan) {
            shownYuan = yuan;
            add(QStringLiteral("(balance) %1").arg(double(yuan), 0, 'f', 2));
        });
        QObject::connect(f, &TransitCardFlow::paymentStartRequested, [this, add](const QString &number) {
            transaction = number;
            add(QStringLiteral("(pay)"));
        });
        QObject::connect(f, &TransitCardFlow::closeRequested, [add] { add(QStringLiteral("(close)")); });
    }

    bool waitShown(const QString &line, int timeoutMs = 20000)
    {
        const bool seen = TestEnvironment::waitUntil([&] { return shown.contains(line); }, timeoutMs);
        EXPECT_TRUE(seen) << "waited for " << line.toStdString() << ", shown: " << shown.join(" | ").toStdString();
        return seen;
    }

    // The flow signed in and showing the card's balance.
    void showBalance()
    {
        flow->refreshBalance();
        ASSERT_TRUE(waitShown(QStringLiteral("(balance) %1").arg(double(card().balance()) / 100, 0, 'f', 2)));
        shown.clear();
    }

    // A paid recharge order of `yuan` for the band's card, never loaded.
    void paidRecharge(uint32_t yuan)
    {
        business([&](SimCardBusiness &b) {
            auto &main = b.orders.applyPay(kSeidHex, yuan * 100, 3, 1, "3101000012345678", 0, b.now());
            b.markPaid(main.payOrders.at(0).thirdPayInfo);
        });
    }

    size_t rechargeOrders(uint8_t state)
    {
        size_t count = 0;
        business([&](SimCardBusiness &b) { count = b.orders.businessOrders(kSeidHex, state, 1, 1).size(); });
        return count;
    }

    // Runs `ask` and waits until the flow has nothing running or waiting
    // (or waits for the payment plugin only); what it showed meanwhile.
    QStringList ran(const std::function<void()> &ask)
    {
        shown.clear();
        ask();
        const auto settled = [&] {
            return flow->state() == TransitCardFlow::State::Idle
                   || flow->state() == TransitCardFlow::State::AwaitingPayment;
        };
        EXPECT_TRUE(TestEnvironment::waitUntil(settled, 20000)) << shown.join(" | ").toStdString();
        return shown;
    }

    // A top-up of `yuan` through the pass and the payment order; the order
    // is paid on the platform as the payment plugin would pay it.
    void payTopUp(int yuan)
    {
        transaction.clear();
        flow->getExceptionOrders(yuan);
        ASSERT_TRUE(TestEnvironment::waitUntil(
            [&] { return flow->state() == TransitCardFlow::State::AwaitingPayment; }, 20000))
            << shown.join(" | ").toStdString();
        ASSERT_FALSE(transaction.isEmpty());
        business([&](SimCardBusiness &b) { EXPECT_TRUE(b.markPaid(transaction.toStdString())); });
    }

    std::unique_ptr<TransitCardFlow> flow;
    QStringList shown;
    float shownYuan = -1;
    QString transaction;
};

// INITIALIZE FOR LOAD: the load's script is under way on the card.
inline const char *const kInitializeForLoad = "805000";
