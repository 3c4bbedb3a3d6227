// The Home sync session without a page (with the link set up as Home has it): the simulated band on the link,
// the simulated host for the step exchange that follows.
#include "activity/StepExchange.h"
#include "activity/SyncSession.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/ManualTime.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"
#include "tests/watchlink/BandFixture.h"

#include <QSignalSpy>

#include <memory>

namespace {

// SetUp stores this as the last watch and as the current device's mac; start() refuses with
// NoDevice when that device information is missing.
const QString kMac = QStringLiteral("F4A1B2C3D4E5");

class SyncSessionTest : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.setInteger(10001, PreferenceKeys::UserId);
        defaults.setObject(kMac, PreferenceKeys::LastWatch);
        defaults.setObject(QVariantMap{{"DeviceModel", "VT9"}, {"Mac", kMac}}, PreferenceKeys::CurrentDeviceInfo);
    }

    // The session holds a non-owning pointer to the exchange, so it is destroyed first. The band
    // goes before BleCentral is reset for the next test.
    void TearDown() override
    {
        session.reset();
        exchange.reset();
        band.reset();
        BleCentral::resetForTesting();
        ServiceHostTest::TearDown();
    }

    void startBand(const SimBand::Config &config)
    {
        // The band is powered up before the session exists, so a start() finds the link ready.
        band = std::make_unique<BandFixture>(config);
        band->powerUp();
        exchange = std::make_unique<StepExchange>();
        // The session receives the exchange without owning it.
        session = std::make_unique<SyncSession>(exchange.get());
    }

    // Timeouts such as kSyncTimeoutMs fire only when this time is advanced.
    ManualTime time;
    std::unique_ptr<BandFixture> band;
    std::unique_ptr<StepExchange> exchange;
    std::unique_ptr<SyncSession> session;
};

} // namespace

TEST_F(SyncSessionTest, ASyncAfterALinkLostMidSyncReachesTheBand)
{
    SimBand::Config config;
    // The simulated band drops the link after its first packet, so the sync stops partway through.
    config.dropAfterPackets = 1;
    startBand(config);
    QSignalSpy ended(session.get(), &SyncSession::ended);
    ASSERT_TRUE(session->start());
    EXPECT_FALSE(band->central().syncFinished());
    ASSERT_TRUE(band->waitFor(NotificationNames::CardDisconnect));
    // The wait ends the attempt with what came.
    time.advance(SyncSession::kSyncTimeoutMs);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.first().at(0).toInt(), 40);
    EXPECT_TRUE(band->central().syncFinished());

    // The band is back in range.
    band->band->config().dropAfterPackets = -1;
    ASSERT_TRUE(session->start());
    ASSERT_TRUE(band->waitFor(SyncSignals::Done, 1, 10000)) << "the second sync reached the band";
    ASSERT_EQ(ended.count(), 2);
    // Every record the band holds has been acknowledged, so the second sync completed.
    EXPECT_EQ(band->band->acknowledgedRecords(), band->band->heldRecords().size());
    EXPECT_EQ(session->state(), SyncSession::State::Idle);
}

TEST_F(SyncSessionTest, ASyncAfterTheBandProcessCameBackOnItsSocketReachesTheBand)
{
    startBand(SimBand::Config());
    // The name is kept so that the restarted band can listen on the same socket.
    const QString socketName = band->host.serverName();
    QSignalSpy ended(session.get(), &SyncSession::ended);
    ASSERT_TRUE(session->start());
    ASSERT_TRUE(TestEnvironment::waitUntil([this] { return band->band->acknowledgedRecords() > 0; }));

    // The band's process goes away mid-sync; the wait ends the attempt.
    band.reset();
    // The central must see the power go off before the timeout is advanced.
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return !BleCentral::sharedInstanse().blepoweron(); }));
    time.advance(SyncSession::kSyncTimeoutMs);
    ASSERT_EQ(ended.count(), 1);

    // It comes back on the same socket, and the next sync reaches it.
    band = std::make_unique<BandFixture>(SimBand::Config(), socketName);
    band->central(); // counts the central's sync ends from here
    ASSERT_TRUE(session->start());
    ASSERT_TRUE(band->waitFor(SyncSignals::Done, 1, 10000)) << "the sync after the band came back reached it";
    EXPECT_EQ(band->band->acknowledgedRecords(), band->band->heldRecords().size());
}

TEST_F(SyncSessionTest, ASessionWithoutACurrentDeviceOrWithTheLinkBusyStartsNothingAndSaysWhy)
{
    startBand(SimBand::Config());
    UserDefaults::standardUserDefaults().removeObjectForKey(PreferenceKeys::CurrentDeviceInfo);
    EXPECT_FALSE(session->start());
    EXPECT_EQ(session->refusal(), SyncSession::Refusal::NoDevice);
    // A refusal leaves the link unclaimed and starts no wait timer.
    EXPECT_EQ(band->central().connectReason(), ConnectReasonNone);
    EXPECT_FALSE(session->waitTimer()->isActive());

    // A card operation on the link: neither a start nor the button's
    // startLink takes it or marks it syncing.
    UserDefaults::standardUserDefaults().setObject(QVariantMap{{"DeviceModel", "VT9"}, {"Mac", kMac}},
                                                   PreferenceKeys::CurrentDeviceInfo);
    QObject cardPage;
    // The link is claimed for a card operation, with cardPage as the claimant.
    ASSERT_EQ(band->central().takeLink(ConnectReasonTransitCard, &cardPage), BleCentral::Claim::Taken);
    band->central().setCardTaskRunning(true);
    QSignalSpy states(session.get(), &SyncSession::stateChanged);
    EXPECT_FALSE(session->start());
    EXPECT_FALSE(session->startLink());
    EXPECT_EQ(session->refusal(), SyncSession::Refusal::LinkBusy);
    EXPECT_EQ(band->central().connectReason(), ConnectReasonTransitCard);
    EXPECT_EQ(band->central().busyTask(), BleCentral::Task::Card);
    EXPECT_FALSE(session->waitTimer()->isActive());
    // Refused starts emit no state change.
    EXPECT_TRUE(states.isEmpty());

    band->central().setCardTaskRunning(false);
    ASSERT_TRUE(session->start());
    EXPECT_EQ(session->refusal(), SyncSession::Refusal::None);
    // Once the card task has ended, start() claims the link for the sync.
    EXPECT_EQ(band->central().connectReason(), ConnectReasonSync);
    EXPECT_EQ(band->central().busyTask(), BleCentral::Task::Sync);
}

TEST_F(SyncSessionTest, ASessionGoneMidSyncGivesTheLinkUp)
{
    startBand(SimBand::Config());
    ASSERT_TRUE(session->start());
    EXPECT_EQ(band->central().connectReason(), ConnectReasonSync);
    session.reset();
    // Destroying the session in the middle of a sync releases its claim on the link.
    EXPECT_EQ(band->central().connectReason(), ConnectReasonNone);
}
