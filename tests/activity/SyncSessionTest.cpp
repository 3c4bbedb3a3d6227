// The Home sync session without a page: the simulated band on the link,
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

const QString kMac = QStringLiteral("F4A1B2C3D4E5");

class SyncSessionTest : public ServiceHostTest
{
protected:
    // Sets the user, the bound watch and a current device of model VT9; start() depends on the
    // last of these.
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.setInteger(10001, PreferenceKeys::UserId);
        defaults.setObject(kMac, PreferenceKeys::LastWatch);
        defaults.setObject(QVariantMap{{"DeviceModel", "VT9"}, {"Mac", kMac}}, PreferenceKeys::CurrentDeviceInfo);
    }

    void TearDown() override
    {
        // The session goes first because it was built with a raw pointer to exchange; BleCentral
        // is reset only after the band is gone.
        session.reset();
        exchange.reset();
        band.reset();
        BleCentral::resetForTesting();
        ServiceHostTest::TearDown();
    }

    void startBand(const SimBand::Config &config)
    {
        band = std::make_unique<BandFixture>(config);
        // Rounds now down to a whole minute and steps back one hour; the loop then lays 60
        // one-minute records ending there, with steps 80 + m, type 1 for the later 30 and 11 for
        // the earlier 30.
        const qint64 end = time.now().toSecsSinceEpoch() / 60 * 60 - 3600;
        QList<BandRecord> records;
        for (int m = 59; m >= 0; --m)
            records.append(BandRecord{end - m * 60, 80 + m, m < 30 ? 1 : 11});
        band->band->setRecords(records);
        band->powerUp();
        exchange = std::make_unique<StepExchange>();
        session = std::make_unique<SyncSession>(exchange.get());
    }

    // Drives the session's timers, so advance() fires the sync timeout without real waiting.
    ManualTime time;
    std::unique_ptr<BandFixture> band;
    std::unique_ptr<StepExchange> exchange;
    std::unique_ptr<SyncSession> session;
};

} // namespace

TEST_F(SyncSessionTest, ASyncAfterALinkLostMidSyncReachesTheBand)
{
    SimBand::Config config;
    // The band drops the link after one packet, cutting the first sync short.
    config.dropAfterPackets = 1;
    startBand(config);
    QSignalSpy ended(session.get(), &SyncSession::ended);
    ASSERT_TRUE(session->start());
    EXPECT_FALSE(band->central().syncFinished());
    ASSERT_TRUE(band->waitFor(NotificationNames::CardDisconnect));
    // The wait ends the attempt with what came.
    time.advance(SyncSession::kSyncTimeoutMs);
    ASSERT_EQ(ended.count(), 1);
    // The cut attempt ends with 40; the complete second attempt ends with 20 and acknowledges all
    // 60 records, leaving the session Idle.
    EXPECT_EQ(ended.first().at(0).toInt(), 40);
    EXPECT_TRUE(band->central().syncFinished());

    // The band is back in range.
    band->band->config().dropAfterPackets = -1;
    ASSERT_TRUE(session->start());
    ASSERT_TRUE(band->waitFor(NotificationNames::SyncData, 1, 10000)) << "the second sync reached the band";
    ASSERT_EQ(ended.count(), 2);
    EXPECT_EQ(ended.last().at(0).toInt(), 20);
    EXPECT_EQ(band->band->acknowledgedRecords(), 60);
    EXPECT_EQ(session->state(), SyncSession::State::Idle);
}

TEST_F(SyncSessionTest, ASessionWithoutACurrentDeviceStartsNothing)
{
    startBand(SimBand::Config());
    UserDefaults::standardUserDefaults().removeObjectForKey(PreferenceKeys::CurrentDeviceInfo);
    // Without CurrentDeviceInfo start() fails before any connection is asked for or the wait timer
    // is armed.
    EXPECT_FALSE(session->start());
    EXPECT_EQ(band->central().connectReason(), ConnectReasonNone);
    EXPECT_FALSE(session->waitTimer()->isActive());
}

TEST_F(SyncSessionTest, ASessionGoneMidSyncGivesTheLinkUp)
{
    startBand(SimBand::Config());
    ASSERT_TRUE(session->start());
    EXPECT_EQ(band->central().connectReason(), ConnectReasonSync);
    session.reset();
    // Destroying the session mid sync clears the central's connect reason.
    EXPECT_EQ(band->central().connectReason(), ConnectReasonNone);
}
